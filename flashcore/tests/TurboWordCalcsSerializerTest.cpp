/*
 * Tests the serializer that writes the process-wide timing table to an XML file and reads it back,
 * and the serializer for a single row. Helpers build rows and whole documents as text, with the
 * order of a row's children given as a list of slots. The fixture snapshots the live table in
 * SetUp and puts it back in TearDown. Each parameterised load case pairs a generated document with
 * the expected result of load() and a function that turns the saved table into the expected one.
 * Further tests cover the stored tree, bounds, integer parsing, replacement under a concurrent
 * reader, unreadable files, failing stores and copies.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include <wx/filename.h>
#include <wx/xml/xml.h>

#include "TestFiles.h"
#include "flashcore/TurboWordCalcsSerializer.h"
#include "xmlload/XmlLoader.h"

namespace {

// Both counts come from the classes under test, so the helper arrays always have the shape of the
// live table.
constexpr int kFieldCount = CTimingTableData::kFieldCount;
constexpr int kRowCount = CTurboWordCalcs::kTimingTableSize;
constexpr int kVersionSlot = -1;  // stands for the "version" child in an element order

using CRowValues = std::array<int32_t, kFieldCount>;
using CTableValues = std::array<CRowValues, kRowCount>;

// The format's element names, written out here so that the tests check the
// file format itself rather than the serializer's constants.
const char* const kFieldElementNames[kFieldCount] = {
    "speed",
    "wd_base_value_adj_percentage",
    "wd_longer_word_adj_percentage",
    "wd_all_caps_adj_percentage",
    "wd_all_nums_adj_percentage",
    "iwd_base_value_adj_percentage",
    "iwd_comma_adj_percentage",
    "iwd_period_adj_percentage",
    "iwd_newline_adj_percentage",
    "rest_delay_adj_percentage",
    "sustain_delay_adj_percentage",
};

// Reads the fields by index cast to eField, so index i matches kFieldElementNames[i] only while
// the enumerators run from zero in that order; the store test checks this pairing.
CRowValues rowValues(const CTimingTableData& row)
{
    CRowValues values{};
    for (int i = 0; i < kFieldCount; ++i)
        values[i] = row.getField(static_cast<CTimingTableData::eField>(i));
    return values;
}

// Snapshots the static table by value so that std::array's == can compare whole tables in one
// expectation.
CTableValues liveTableValues()
{
    CTableValues table{};
    for (int i = 0; i < kRowCount; ++i)
        table[i] = rowValues(CTurboWordCalcs::kTimingTable[i]);
    return table;
}

// The inverse of rowValues: writes field i of values into the row through the same index-to-eField
// cast.
void setRow(CTimingTableData& row, const CRowValues& values)
{
    for (int i = 0; i < kFieldCount; ++i)
        row.setField(static_cast<CTimingTableData::eField>(i), values[i]);
}

// Values that no built-in row has, different for every row and field,
// within the table's bounds and with the speeds ascending from row to row.
CRowValues distinctRow(int nRow)
{
    // For example, row 0 gets speed 111 and fields 151 to 160, and row 2 gets speed 333 and fields
    // 351 to 360.
    CRowValues values{};
    values[CTimingTableData::eSpeed] = 111 * (nRow + 1);
    for (int i = 1; i < kFieldCount; ++i)
        values[i] = 150 + 100 * nRow + i;
    return values;
}

// The version slot comes first and then every field in enum order, which is the child order the
// store test expects from store().
std::vector<int> canonicalOrder()
{
    std::vector<int> order{kVersionSlot};
    for (int i = 0; i < kFieldCount; ++i)
        order.push_back(i);
    return order;
}

// No slot equals kFieldCount, so passing it keeps every child, while passing kVersionSlot drops
// the row's version.
std::vector<int> orderWithout(int nField)
{
    std::vector<int> order;
    for (int nSlot : canonicalOrder()) {
        if (nSlot != nField)
            order.push_back(nSlot);
    }
    return order;
}

// Writes each slot's value with std::to_string, so negative values keep their minus sign, and a
// slot left out of order produces no element at all.
std::string rowXml(const CRowValues& values, const std::vector<int>& order = canonicalOrder())
{
    std::string xml = "<timing_table_data>";
    for (int nSlot : order) {
        if (nSlot == kVersionSlot) {
            xml += "<version>01.00</version>";
        } else {
            const std::string strName = kFieldElementNames[nSlot];
            xml += "<" + strName + ">" + std::to_string(values[nSlot]) + "</" + strName + ">";
        }
    }
    return xml + "</timing_table_data>";
}

// Concatenates the distinct rows 0 to nRows-1 without any root, ready for documentXml.
std::string distinctRowsXml(int nRows)
{
    std::string xml;
    for (int i = 0; i < nRows; ++i)
        xml += rowXml(distinctRow(i));
    return xml;
}

// Adds the XML declaration, the root and its version child; a different strRoot lets a case test a
// wrongly named root.
std::string documentXml(const std::string& content, const std::string& strRoot = "turbo_word_calcs")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + strRoot + "><version>01.00</version>" + content +
           "</" + strRoot + ">";
}

// Collects every child node, not only elements, so the counts taken from it also include any text
// or comment nodes that the loader keeps.
std::vector<const wxXmlNode*> childElements(const wxXmlNode* pNode)
{
    std::vector<const wxXmlNode*> children;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext())
        children.push_back(pChild);
    return children;
}

wxString contentOf(const wxXmlNode* pNode) { return pNode->GetNodeContent(); }

// Every test may change the process-wide table; other tests of this program
// rely on the built-in rows, so each test puts the table back.
class TurboWordCalcsSerializerTest : public ::testing::Test {
protected:
    // Keeps both the row objects, for restoring, and their values, for comparing.
    void SetUp() override
    {
        for (int i = 0; i < kRowCount; ++i)
            m_savedRows[i] = CTurboWordCalcs::kTimingTable[i];
        m_savedTable = liveTableValues();
    }

    // Runs even after a failed ASSERT in the test body, so a failing test still leaves the
    // built-in rows for the other tests.
    void TearDown() override
    {
        for (int i = 0; i < kRowCount; ++i)
            CTurboWordCalcs::kTimingTable[i] = m_savedRows[i];
    }

    // Loads a document given as text through a file, as the program does.
    bool loadTableFromText(const std::string& xml)
    {
        // Every call reuses the same file name in the temporary folder, overwriting the previous
        // document.
        const wxString strPath = m_dir.file("table.xml");
        if (!writeTestFile(strPath, xml))
            return false;
        // The serializer is given m_calcs, yet a successful load changes the static kTimingTable
        // that liveTableValues reads.
        CTurboWordCalcsSerializer serializer(&m_calcs, strPath);
        return serializer.load();
    }

    // Temporary folder for all files of one test.
    CTestTempDir m_dir;
    CTurboWordCalcs m_calcs;
    // Row objects copied in SetUp and assigned back in TearDown and by tests that reset the table
    // mid-way.
    CTimingTableData m_savedRows[kRowCount];
    // The same rows as plain values, the baseline for every table comparison.
    CTableValues m_savedTable{};
};

TEST_F(TurboWordCalcsSerializerTest, StoredTableHasTheDocumentedTreeAndLoadsBackUnchanged)
{
    const wxString strPath = m_dir.file("timing.xml");
    {
        // The writer exists only inside this block, so the read below goes through a separate
        // serializer.
        CTurboWordCalcsSerializer writer(&m_calcs, strPath);
        ASSERT_TRUE(writer.store());
    }

    wxXmlDocument doc;
    ASSERT_TRUE(CXmlLoader().loadFile(strPath, doc));
    const wxXmlNode* pRoot = doc.GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetName(), "turbo_word_calcs");
    EXPECT_FALSE(pRoot->GetAttributes());

    const std::vector<const wxXmlNode*> rootChildren = childElements(pRoot);
    // One root version child plus one element per row, with nothing between them.
    ASSERT_EQ(rootChildren.size(), 1u + kRowCount);
    EXPECT_EQ(rootChildren[0]->GetName(), "version");
    EXPECT_EQ(contentOf(rootChildren[0]), "01.00");
    for (int nRow = 0; nRow < kRowCount; ++nRow) {
        SCOPED_TRACE(nRow);
        const wxXmlNode* pRow = rootChildren[1 + nRow];
        ASSERT_EQ(pRow->GetType(), wxXML_ELEMENT_NODE);
        EXPECT_EQ(pRow->GetName(), "timing_table_data");
        EXPECT_FALSE(pRow->GetAttributes());
        const std::vector<const wxXmlNode*> fields = childElements(pRow);
        // One version child plus one element per field.
        ASSERT_EQ(fields.size(), 12u);
        EXPECT_EQ(fields[0]->GetName(), "version");
        EXPECT_EQ(contentOf(fields[0]), "01.00");
        for (int i = 0; i < kFieldCount; ++i) {
            EXPECT_EQ(fields[1 + i]->GetName(), kFieldElementNames[i]);
            // Compares the exact decimal text, so store() must write the plain integer with no
            // padding or sign for positives.
            EXPECT_EQ(contentOf(fields[1 + i]), wxString::Format("%d", m_savedTable[nRow][i]));
        }
    }

    // Scramble the live table so that the load has something to restore.
    for (int i = 0; i < kRowCount; ++i)
        CTurboWordCalcs::kTimingTable[i].zeroInit();
    CTurboWordCalcsSerializer reader(&m_calcs, strPath);
    ASSERT_TRUE(reader.load());
    EXPECT_EQ(liveTableValues(), m_savedTable);
    EXPECT_EQ(reader.getVersion(), "01.00");
}

TEST_F(TurboWordCalcsSerializerTest, ATableOutOfBoundsIsWrittenAsItIsButNotLoaded)
{
    // Both values lie outside the bounds that load() enforces, while store() writes them without
    // checking.
    CTurboWordCalcs::kTimingTable[2].setIwdCommaAdjPercentage(-40);
    CTurboWordCalcs::kTimingTable[5].setSpeed(std::numeric_limits<int32_t>::min());
    const wxString strPath = m_dir.file("negative.xml");
    ASSERT_TRUE(CTurboWordCalcsSerializer(&m_calcs, strPath).store());
    EXPECT_NE(readTestFile(strPath).find("<iwd_comma_adj_percentage>-40<"), std::string::npos);
    EXPECT_NE(readTestFile(strPath).find("<speed>-2147483648<"), std::string::npos);

    // Restoring the valid rows first means the rows refused below must not reach the table at all,
    // not even the rows before row 2.
    for (int i = 0; i < kRowCount; ++i)
        CTurboWordCalcs::kTimingTable[i] = m_savedRows[i];
    CTurboWordCalcsSerializer reader(&m_calcs, strPath);
    EXPECT_FALSE(reader.load());
    EXPECT_FALSE(reader.getErrorMsg().empty());
    EXPECT_EQ(liveTableValues(), m_savedTable);
}

// One parameterised load case: its test name, a generator of the document text, whether load()
// should return true, and how the table should change.
struct CLoadCase {
    const char* pszName;
    std::string (*makeXml)();
    bool bLoads;
    // Turns the table as it was before the load into the one expected after.
    void (*expectChanges)(CTableValues& table);
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const CLoadCase& loadCase, std::ostream* pStream) { *pStream << loadCase.pszName; }

class TurboWordCalcsSerializerLoadTest : public TurboWordCalcsSerializerTest,
                                         public ::testing::WithParamInterface<CLoadCase> {};

// Used for refused files and for files that contain no rows.
void expectNoChange(CTableValues&) {}

void expectDistinctRows(CTableValues& table)
{
    for (int i = 0; i < kRowCount; ++i)
        table[i] = distinctRow(i);
}

// Rows are matched by their position in the file; a file with fewer rows leaves the later rows as
// they are, and extra rows beyond the table are ignored.
const CLoadCase kLoadCases[] = {
    {"SevenRowsLoadTheFirstSix", [] { return documentXml(distinctRowsXml(kRowCount) + rowXml(CRowValues{})); },
     true, expectDistinctRows},
    {"TwoRowsChangeTheFirstTwoOnly", [] { return documentXml(distinctRowsXml(2)); }, true,
     [](CTableValues& table) {
         // Rows 2 and later keep their live values.
         table[0] = distinctRow(0);
         table[1] = distinctRow(1);
     }},
    {"MissingElementKeepsTheLiveField",
     [] {
         std::string rows;
         for (int i = 0; i < kRowCount; ++i) {
             // Row 0 lacks its rest delay and row 3 lacks its speed; every other row is complete.
             const int nOmitted = i == 0 ? CTimingTableData::eRestDelayAdjPercentage
                                  : i == 3 ? CTimingTableData::eSpeed
                                           : kFieldCount;  // omits nothing
             rows += rowXml(distinctRow(i), orderWithout(nOmitted));
         }
         return documentXml(rows);
     },
     true,
     [](CTableValues& table) {
         // The table before the load keeps the fields whose elements were missing.
         const CTableValues before = table;
         expectDistinctRows(table);
         table[0][CTimingTableData::eRestDelayAdjPercentage] = before[0][CTimingTableData::eRestDelayAdjPercentage];
         table[3][CTimingTableData::eSpeed] = before[3][CTimingTableData::eSpeed];
     }},
    {"ChildrenInAnotherOrderLoadTheSameValues",
     [] {
         // Speed last, version in the middle, root version after the rows.
         const std::vector<int> order{10, 9, 8, 7, 6, kVersionSlot, 5, 4, 3, 2, 1, 0};
         // The field elements are written in reverse enum order with the version between them.
         std::string rows;
         for (int i = 0; i < kRowCount; ++i)
             rows += rowXml(distinctRow(i), order);
         // No XML declaration here, and the root's version comes after all of the rows.
         return "<turbo_word_calcs>" + rows + "<version>01.00</version></turbo_word_calcs>";
     },
     true, expectDistinctRows},
    {"RootOfAnotherNameIsRefused", [] { return documentXml(distinctRowsXml(kRowCount), "turbo_word_calc"); },
     false, expectNoChange},
    {"RootWithoutChildrenChangesNothing", [] { return std::string("<turbo_word_calcs/>"); }, true,
     expectNoChange},
    {"OtherElementsAreIgnored",
     [] {
         // A hand-indented file with a comment, a row element of another
         // name and an unknown child inside a row.
         return std::string("<turbo_word_calcs>\n  <!-- tuned -->\n  <version>01.00</version>\n  ") +
                "<timing_table_row><speed>7</speed></timing_table_row>\n  " +
                "<timing_table_data>\n    <speed_limit>9</speed_limit>\n    <speed>33</speed>\n  " +
                "</timing_table_data>\n</turbo_word_calcs>\n";
     },
     true, [](CTableValues& table) { table[0][CTimingTableData::eSpeed] = 33; }},
    // The whole file is checked before anything of it is used.
    {"SpeedsThatDoNotAscendRefuseTheWholeFile",
     [] {
         // Row 2's speed of 200 falls below row 1's 222, so rows 0 and 1, which are valid, must
         // not be applied either.
         CRowValues slower = distinctRow(2);
         slower[CTimingTableData::eSpeed] = 200;
         return documentXml(distinctRowsXml(2) + rowXml(slower));
     },
     false, expectNoChange},
    {"ASpeedEqualToTheRowBeforeRefusesTheFile",
     [] { return documentXml(rowXml(distinctRow(0)) + rowXml(distinctRow(0))); }, false, expectNoChange},
    {"ASpeedAboveTheNextLiveRowRefusesTheFile",
     [] {
         // The file has a single row, so its speed is compared against the live row that follows
         // it.
         CRowValues fast = distinctRow(0);
         fast[CTimingTableData::eSpeed] = 300;  // the live second row is 100
         return documentXml(rowXml(fast));
     },
     false, expectNoChange},
    {"ANegativePercentageRefusesTheWholeFile",
     [] {
         // Five valid rows come before the bad one, and the whole file is still refused.
         CRowValues negative = distinctRow(5);
         negative[CTimingTableData::eRestDelayAdjPercentage] = -15;
         return documentXml(distinctRowsXml(5) + rowXml(negative));
     },
     false, expectNoChange},
    {"APercentageAboveTheBoundRefusesTheFile",
     [] {
         // One above the upper percentage bound of 1000, the value that TheBoundsThemselvesLoad
         // accepts.
         CRowValues huge = distinctRow(0);
         huge[CTimingTableData::eWdBaseValueAdjPercentage] = 1001;
         return documentXml(rowXml(huge));
     },
     false, expectNoChange},
    {"ATextThatIsNoNumberReadsAsZeroAndRefusesTheSpeed",
     [] { return documentXml("<timing_table_data><speed>abc</speed></timing_table_data>"); }, false,
     expectNoChange},
    {"TheBoundsThemselvesLoad",
     [] {
         // First speed 1, last speed 10000, and every row with percentages 0 and 1000, the lowest
         // and highest values that are still accepted.
         std::string rows;
         for (int i = 0; i < kRowCount; ++i) {
             CRowValues row = distinctRow(i);
             // The middle rows keep their distinct ascending speeds, so the order check still
             // passes.
             row[CTimingTableData::eSpeed] = i == 0 ? 1 : i == kRowCount - 1 ? 10000 : row[CTimingTableData::eSpeed];
             row[CTimingTableData::eWdBaseValueAdjPercentage] = 0;
             row[CTimingTableData::eSustainDelayAdjPercentage] = 1000;
             rows += rowXml(row);
         }
         return documentXml(rows);
     },
     true,
     [](CTableValues& table) {
         expectDistinctRows(table);
         for (int i = 0; i < kRowCount; ++i) {
             table[i][CTimingTableData::eWdBaseValueAdjPercentage] = 0;
             table[i][CTimingTableData::eSustainDelayAdjPercentage] = 1000;
         }
         table[0][CTimingTableData::eSpeed] = 1;
         table[kRowCount - 1][CTimingTableData::eSpeed] = 10000;
     }},
};

// The expected table starts from the saved one and is changed only as the case describes, so any
// other change to the live table fails the comparison.
TEST_P(TurboWordCalcsSerializerLoadTest, LoadsIntoTheLiveTable)
{
    const CLoadCase& loadCase = GetParam();
    EXPECT_EQ(loadTableFromText(loadCase.makeXml()), loadCase.bLoads);
    CTableValues expected = m_savedTable;
    loadCase.expectChanges(expected);
    EXPECT_EQ(liveTableValues(), expected);
}

// The name generator uses pszName, so each case name has to be a valid gtest test name made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, TurboWordCalcsSerializerLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<CLoadCase>& info) { return info.param.pszName; });

TEST_F(TurboWordCalcsSerializerTest, ARowsTextsAreReadByTheIntegerRule)
{
    // A row of its own is read as it stands: only a whole table is checked.
    const wxString strPath = m_dir.file("row.xml");
    // Leading blanks are skipped and trailing text is ignored; text with no number and an empty
    // element read as zero; values beyond int32 clamp to its limits.
    ASSERT_TRUE(writeTestFile(strPath, "<timing_table_data><speed> 300abc</speed>"
                                       "<wd_base_value_adj_percentage>abc</wd_base_value_adj_percentage>"
                                       "<wd_longer_word_adj_percentage>-15</wd_longer_word_adj_percentage>"
                                       "<wd_all_caps_adj_percentage/>"
                                       "<wd_all_nums_adj_percentage>99999999999</wd_all_nums_adj_percentage>"
                                       "<iwd_base_value_adj_percentage>-99999999999</iwd_base_value_adj_percentage>"
                                       "</timing_table_data>"));
    // Starts from a copy of saved row 2, so the fields the file does not name keep those values.
    CTimingTableData row(m_savedRows[2]);
    ASSERT_TRUE(CTimingTableDataSerializer(&row, strPath).load());
    CRowValues expected = m_savedTable[2];
    // 300, -15 and the clamped extremes are all outside the table's bounds, yet the single-row
    // load still accepts them.
    expected[CTimingTableData::eSpeed] = 300;
    expected[CTimingTableData::eWdBaseValueAdjPercentage] = 0;
    expected[CTimingTableData::eWdLongerWordAdjPercentage] = -15;
    expected[CTimingTableData::eWdAllCapsAdjPercentage] = 0;
    expected[CTimingTableData::eWdAllNumsAdjPercentage] = std::numeric_limits<int32_t>::max();
    expected[CTimingTableData::eIwdBaseValueAdjPercentage] = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(rowValues(row), expected);
}

// Times a word over and over on another thread while whole tables are
// loaded: every row the lookup gives is one of a loaded table, never half
// of one and half of the other.
class CRowProbe : public CTurboWordCalcs {
public:
    // Runs the lookup the engine uses and returns the resulting row by value, for comparison on
    // the probe thread.
    CTimingTableData rowAt(int nSpeed) const
    {
        CTimingTableData row;
        getTimingData(row, nSpeed);
        return row;
    }
};

TEST_F(TurboWordCalcsSerializerTest, ALoadReplacesTheTableInOneStep)
{
    // Table B adds 50 to every field except the speeds, so both tables share their speeds; row 3,
    // for example, holds 451 to 460 in A and 501 to 510 in B.
    CTableValues tableA{};
    CTableValues tableB{};
    std::string xmlA;
    std::string xmlB;
    for (int i = 0; i < kRowCount; ++i) {
        tableA[i] = distinctRow(i);
        tableB[i] = distinctRow(i);
        for (int nField = 1; nField < kFieldCount; ++nField)
            tableB[i][nField] += 50;
        xmlA += rowXml(tableA[i]);
        xmlB += rowXml(tableB[i]);
    }
    const wxString strA = m_dir.file("a.xml");
    const wxString strB = m_dir.file("b.xml");
    ASSERT_TRUE(writeTestFile(strA, documentXml(xmlA)));
    ASSERT_TRUE(writeTestFile(strB, documentXml(xmlB)));
    // The table starts as A, so the first lookup already sees a loaded table.
    ASSERT_TRUE(CTurboWordCalcsSerializer(&m_calcs, strA).load());

    std::atomic<bool> bDone{false};
    std::atomic<int> nMixed{0};
    std::atomic<int> nLookups{0};
    std::thread engine([&] {
        CRowProbe probe;
        // This speed appears in both tables, so the lookup lands on row 3 whichever table is
        // loaded.
        const int nSpeed = tableA[3][CTimingTableData::eSpeed];
        while (!bDone.load()) {
            const CRowValues row = rowValues(probe.rowAt(nSpeed));
            // A row equal to neither table would mean that a lookup saw some fields of A and some
            // of B.
            if (row != tableA[3] && row != tableB[3])
                ++nMixed;
            ++nLookups;
        }
    });
    // The loads alternate, starting with B, while the probe thread keeps looking up.
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(CTurboWordCalcsSerializer(&m_calcs, i % 2 ? strA : strB).load());
    bDone = true;
    engine.join();
    // Makes sure that the probe ran at least once, without which the mixed count would prove
    // nothing.
    EXPECT_GT(nLookups.load(), 0);
    EXPECT_EQ(nMixed.load(), 0);
}

TEST_F(TurboWordCalcsSerializerTest, FileThatCannotBeReadOrParsedLeavesTheTableUnchanged)
{
    const std::string strRow = rowXml(distinctRow(0));
    const struct {
        const char* pszName;
        // A case with no content checks a path where nothing is written.
        const char* pszContent;  // NULL: no file is written
    } cases[] = {
        {"missing.xml", nullptr},
        {"", nullptr},  // the test folder itself
        {"empty.xml", ""},
        {"text.xml", "speed 300\n"},
        // A complete first row before the fault must not reach the table.
        {"truncated.xml", "<turbo_word_calcs><version>01.00</version><timing_table_data><speed>1</speed>"
                          "</timing_table_data><timing_table_data><speed>2"},
        {"unbalanced.xml", "<turbo_word_calcs><timing_table_data><speed>1</speed></timing_table_data>"},
    };
    // The checks run in sequence, so every case starts from the unchanged saved table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const wxString strPath = m_dir.file(c.pszName);
        if (c.pszContent) {
            ASSERT_TRUE(writeTestFile(strPath, c.pszContent));
        }
        CTurboWordCalcsSerializer serializer(&m_calcs, strPath);
        EXPECT_FALSE(serializer.load());
        EXPECT_EQ(liveTableValues(), m_savedTable);
    }
}

TEST_F(TurboWordCalcsSerializerTest, StoreIntoMissingFolderFailsAndReplacesNothing)
{
    // The folder does not exist, so store() cannot create the file.
    CTurboWordCalcsSerializer serializer(&m_calcs, m_dir.file("no-such-folder/timing.xml"));
    EXPECT_FALSE(serializer.store());
    // A failed store must not create the folder as a side effect.
    EXPECT_FALSE(wxFileName::DirExists(m_dir.file("no-such-folder")));

    // An existing file stays as it was when the new document cannot be built.
    const wxString strPath = m_dir.file("keep.xml");
    ASSERT_TRUE(writeTestFile(strPath, "old"));
    // With no row, the serializer has nothing to build a document from.
    CTimingTableDataSerializer rowWithoutData(nullptr, strPath);
    EXPECT_FALSE(rowWithoutData.store());
    // The old content stays in place, so the file is not opened for writing before the document is
    // complete.
    EXPECT_EQ(readTestFile(strPath), "old");
}

TEST_F(TurboWordCalcsSerializerTest, RowSerializerWorksOnItsOwnRowAndFile)
{
    const wxString strPath = m_dir.file("row.xml");
    CTimingTableData source;
    setRow(source, distinctRow(4));
    ASSERT_TRUE(CTimingTableDataSerializer(&source, strPath).store());

    wxXmlDocument doc;
    ASSERT_TRUE(CXmlLoader().loadFile(strPath, doc));
    // A row stored on its own gets its element as the root, with no turbo_word_calcs around it.
    EXPECT_EQ(doc.GetRoot()->GetName(), "timing_table_data");

    CTimingTableData target;
    CTimingTableDataSerializer reader(&target, strPath);
    ASSERT_TRUE(reader.load());
    EXPECT_EQ(rowValues(target), distinctRow(4));
    EXPECT_EQ(reader.getVersion(), "01.00");
    // Only the given row is touched, never the live table.
    EXPECT_EQ(liveTableValues(), m_savedTable);

    // A stand-alone element with the wrong name and no children; loadFromXML refuses it by name
    // and leaves the target's values as they are.
    wxXmlNode otherElement(wxXML_ELEMENT_NODE, "timing_table_row");
    EXPECT_FALSE(reader.loadFromXML(&otherElement));
    EXPECT_EQ(rowValues(target), distinctRow(4));
}

TEST_F(TurboWordCalcsSerializerTest, CopiesServeTheSamePathAndKeepTheVersionRead)
{
    const wxString strFirst = m_dir.file("first.xml");
    const wxString strSecond = m_dir.file("second.xml");
    // A root holding only a version loads successfully and changes no rows.
    ASSERT_TRUE(writeTestFile(strFirst, "<turbo_word_calcs><version>02.00</version></turbo_word_calcs>"));

    CTurboWordCalcsSerializer original(&m_calcs, strFirst);
    ASSERT_TRUE(original.load());
    EXPECT_EQ(original.getVersion(), "02.00");

    CTurboWordCalcsSerializer copy(original);
    EXPECT_EQ(copy.getVersion(), "02.00");
    EXPECT_EQ(copy.getTurboWordCalcs(), &m_calcs);

    // Assignment replaces both the null pointer and this path with those of the original.
    CTurboWordCalcsSerializer assigned(nullptr, strSecond);
    assigned = original;
    EXPECT_EQ(assigned.getVersion(), "02.00");
    EXPECT_EQ(assigned.getTurboWordCalcs(), &m_calcs);
    // The store goes to the first path, which the assigned serializer took over, so the second
    // file is never created.
    ASSERT_TRUE(assigned.store());
    EXPECT_FALSE(testFileExists(strSecond));

    // The copy reads what the assigned serializer wrote on the shared path.
    ASSERT_TRUE(copy.load());
    // store() writes version 01.00 whatever version was read, and the copy picks that up from the
    // shared file.
    EXPECT_EQ(copy.getVersion(), "01.00");
    EXPECT_EQ(liveTableValues(), m_savedTable);

    CTimingTableData row;
    setRow(row, distinctRow(2));
    // The cast picks the constructor that takes a C string, giving the serializer no path.
    CTimingTableDataSerializer rowSerializer(&row, static_cast<const char*>(nullptr));
    CTimingTableDataSerializer rowCopy(rowSerializer);
    CTimingTableDataSerializer rowAssigned(nullptr, strSecond);
    rowAssigned = rowSerializer;
    for (CTimingTableDataSerializer* pSerializer : {&rowCopy, &rowAssigned}) {
        // createDataAsXML returns a new element that the caller owns, here freed by unique_ptr.
        std::unique_ptr<wxXmlNode> pElement(pSerializer->createDataAsXML());
        ASSERT_NE(pElement, nullptr);
        EXPECT_EQ(childElements(pElement.get()).size(), 12u);
        // The last child is the sustain field of distinct row 2: 150 plus 200 plus 10 makes 360.
        EXPECT_EQ(contentOf(childElements(pElement.get()).back()), "360");
    }
    EXPECT_FALSE(rowAssigned.store());  // no path after taking the original's
}

}  // namespace
