/*
 * GoogleTest cases for the notes stores. One parameterized suite runs once for each row of a table
 * of the four store kinds. It checks a new store's identity, the extension storeDataToFile puts on
 * a file, and a round trip through the kind's own store file. Single tests cover note defaults,
 * number stamping and copying, lookup after removal, raising the next number, running out of the
 * 32-bit number range, glossary sections and indexes, and storing without initialize.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <wx/filename.h>

#include "TestFiles.h"
#include "notekeep/NotesManager.h"

namespace {

// One row per kind: a factory and the values a store of that kind is expected to report.
struct KindRow {
    const char* name;
    std::function<std::unique_ptr<CNotesManager>()> make;
    const char* identifier;
    bool titles;
    bool sections;
    const char* extension;
    const char* storeFileName;
};

// The names must be unique, because the name generator at the end of the suite turns them into
// test names.
const KindRow kKinds[] = {
    {"course", [] { return std::make_unique<CCourseNotesManager>(); }, "C", false, false, "qcn",
     "course_notes_manager.xml"},
    {"glossary", [] { return std::make_unique<CGlossaryNotesManager>(); }, "G", true, true, "qgn",
     "glossary_notes_manager.xml"},
    {"quick", [] { return std::make_unique<CQuorNotesManager>(); }, "Q", false, false, "qqn",
     "quor_notes_manager.xml"},
    {"user", [] { return std::make_unique<CUserNotesManager>(); }, "N", false, false, "qun",
     "user_notes_manager.xml"},
};

CNoteData makeNote(const wxString& strData, const wxString& strSection = "A")
{
    CNoteData note;
    note.setData(strData);
    note.setAlphaSection(strSection);
    return note;
}

// An ASSERT failing here only leaves this helper, and the test goes on. In a fresh store the notes
// get numbers 1 to nCount and texts "note 1" to "note nCount".
void appendNotes(CNotesManager& store, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        CNoteData note = makeNote(wxString::Format("note %d", i + 1));
        ASSERT_TRUE(store.append(note));
    }
}

class NotesKindTest : public ::testing::TestWithParam<KindRow> {};

TEST_P(NotesKindTest, NewStoreIsEmptyWithTheKindsIdentity)
{
    const KindRow& row = GetParam();
    std::unique_ptr<CNotesManager> pStore = row.make();
    EXPECT_EQ(pStore->getDataColl().GetCount(), 0u);
    EXPECT_EQ(pStore->getNextNum(), CNotesManager::kNextNumInitialValue);
    EXPECT_EQ(pStore->getNextNum(), 1u);
    EXPECT_FALSE(pStore->getModifiedFlag());
    EXPECT_STREQ(pStore->getAlphaIdentifier(), row.identifier);
    EXPECT_EQ(pStore->getTitlesValidFlag(), row.titles);
    EXPECT_EQ(pStore->getAlphaSectionValidFlag(), row.sections);
    // The store file name is not set until initialize, so it is not yet a usable file name.
    EXPECT_FALSE(pStore->getStoreFileName().IsOk());
}

TEST_P(NotesKindTest, StoreDataToFileUsesTheKindsExtension)
{
    const KindRow& row = GetParam();
    CTestTempDir dir;
    std::unique_ptr<CNotesManager> pStore = row.make();
    appendNotes(*pStore, 2);

    // storeDataToFile changes the caller's file name: "notes.xml" becomes, for example,
    // "notes.qgn". No ".xml" file is written.
    wxFileName fileName(dir.file("notes.xml"));
    ASSERT_TRUE(pStore->storeDataToFile(fileName));
    EXPECT_EQ(fileName.GetExt(), row.extension);
    EXPECT_TRUE(testFileExists(dir.file(wxString("notes.") + row.extension)));
    EXPECT_FALSE(testFileExists(dir.file("notes.xml")));
}

TEST_P(NotesKindTest, OwnStoreFileRoundTrip)
{
    const KindRow& row = GetParam();
    CTestTempDir dir;
    const wxString strFolder = dir.path();

    std::unique_ptr<CNotesManager> pStore = row.make();
    EXPECT_FALSE(pStore->initialize(nullptr));
    ASSERT_TRUE(pStore->initialize(&strFolder));
    EXPECT_EQ(pStore->getStoreFileName().GetFullPath(), dir.file(row.storeFileName));
    // There is no store file yet, and loadData still gives true.
    EXPECT_TRUE(pStore->loadData());  // no file yet: nothing to read
    appendNotes(*pStore, 3);
    ASSERT_TRUE(pStore->storeData());
    EXPECT_TRUE(testFileExists(dir.file(row.storeFileName)));

    std::unique_ptr<CNotesManager> pCopy = row.make();
    ASSERT_TRUE(pCopy->initialize(&strFolder));
    ASSERT_TRUE(pCopy->loadData());
    ASSERT_EQ(pCopy->getDataColl().GetCount(), 3u);
    EXPECT_EQ(pCopy->getDataAtIndex(2)->getData(), "note 3");
    // The three notes got numbers 1 to 3, so the next number read back is 4.
    EXPECT_EQ(pCopy->getNextNum(), 4u);
    // Reading a file does not mark the store modified.
    EXPECT_FALSE(pCopy->getModifiedFlag());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotesKindTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindRow>& info) { return std::string(info.param.name); });

TEST(NoteData, NewNoteDefaults)
{
    CNoteData note;
    EXPECT_EQ(note.getNum(), 0u);
    EXPECT_TRUE(note.getTitle().empty());
    EXPECT_TRUE(note.getData().empty());
    EXPECT_EQ(note.getAlphaSection(), "A");
}

TEST(NotesManager, BaseStoreHasTheGivenIdentity)
{
    CNotesManager store("X", true, false);
    EXPECT_STREQ(store.getAlphaIdentifier(), "X");
    EXPECT_TRUE(store.getTitlesValidFlag());
    EXPECT_FALSE(store.getAlphaSectionValidFlag());
    // The base store names no file: nothing to set up, nothing changes.
    store.initialize(nullptr);
    EXPECT_EQ(store.getDataColl().GetCount(), 0u);

    // A NULL identifier reads back as the empty string.
    CNotesManager anonymous(nullptr, false, false);
    EXPECT_STREQ(anonymous.getAlphaIdentifier(), "");
}

TEST(NotesManager, AppendStampsNumbersOnTheCallersNoteAndStoresACopy)
{
    CUserNotesManager store;
    CNoteData first = makeNote("first");
    CNoteData second = makeNote("second");
    ASSERT_TRUE(store.append(first));
    ASSERT_TRUE(store.append(second));

    EXPECT_EQ(first.getNum(), 1u);
    EXPECT_EQ(second.getNum(), 2u);
    EXPECT_EQ(store.getNextNum(), 3u);
    EXPECT_TRUE(store.getModifiedFlag());
    ASSERT_EQ(store.getDataColl().GetCount(), 2u);
    EXPECT_EQ(store.getDataAtIndex(0)->getNum(), 1u);
    EXPECT_EQ(store.getDataAtIndex(1)->getNum(), 2u);

    // The store holds its own copy, so changing the caller's note leaves the stored one as it was.
    first.setData("changed by the caller");
    EXPECT_EQ(store.getDataAtNum(1)->getData(), "first");

    // Unlike removing a note, clear starts numbering again at 1.
    store.clear();
    EXPECT_EQ(store.getDataColl().GetCount(), 0u);
    EXPECT_EQ(store.getNextNum(), 1u);
    EXPECT_FALSE(store.getModifiedFlag());
}

TEST(NotesManager, RemovedNumbersAreNotFoundAndNotReused)
{
    CUserNotesManager store;
    size_t nIndex = 99;
    EXPECT_FALSE(store.getArrayIndexFromNum(1, nIndex));
    EXPECT_EQ(store.getDataAtNum(1), nullptr);

    appendNotes(store, 3);
    // Position 1 holds note 2; note 3 then moves to position 1.
    store.getDataColl().RemoveAt(1);  // note 2

    EXPECT_EQ(store.getDataAtNum(2), nullptr);
    EXPECT_FALSE(store.getArrayIndexFromNum(2, nIndex));
    ASSERT_TRUE(store.getArrayIndexFromNum(3, nIndex));
    EXPECT_EQ(nIndex, 1u);
    ASSERT_NE(store.getDataAtNum(3), nullptr);
    EXPECT_EQ(store.getDataAtNum(3)->getData(), "note 3");
    EXPECT_EQ(store.getDataAtIndex(2), nullptr);

    CNoteData note;
    ASSERT_TRUE(store.append(note));
    // The next number stays 4, so number 2 of the removed note is not handed out again.
    EXPECT_EQ(note.getNum(), 4u);
}

TEST(NotesManager, ArrayIndexIsTheFirstPositionWithTheNumber)
{
    CUserNotesManager store;
    // Adding directly to the array skips append, so the same number can appear twice.
    for (wxUint32 nNum : {5u, 7u, 5u}) {
        CNoteData note;
        note.setNum(nNum);
        store.getDataColl().Add(note);
    }
    size_t nIndex = 99;
    ASSERT_TRUE(store.getArrayIndexFromNum(5, nIndex));
    EXPECT_EQ(nIndex, 0u);
    EXPECT_EQ(store.getHighestNum(), 7u);
}

TEST(NotesManager, RaiseNextNumPutsItAboveEveryNote)
{
    struct Row {
        wxUint32 next;
        std::initializer_list<wxUint32> nums;
        wxUint32 expected;
    };
    // Example: next 2 with notes 5 and 3 has highest 5. Since 2 does not lie above 5, the next
    // number becomes 6. The empty store keeps 0 even though 0 does not lie above its highest
    // number, 0.
    const Row rows[] = {
        {3, {1, 2}, 3},   // already above
        {10, {1, 2}, 10}, // gaps are fine
        {2, {5, 3}, 6},   // below the highest
        {5, {5}, 6},      // equal to the highest
        {0, {}, 0},       // an empty store keeps what it was given
        {0, {4}, 5},
    };
    for (const Row& row : rows) {
        CUserNotesManager store;
        for (wxUint32 nNum : row.nums) {
            CNoteData note;
            note.setNum(nNum);
            store.getDataColl().Add(note);
        }
        store.setNextNum(row.next);
        store.raiseNextNumAboveNotes();
        EXPECT_EQ(store.getNextNum(), row.expected) << "next " << row.next;
    }
}

TEST(NotesManager, AppendRefusesANumberThatIsTaken)
{
    constexpr wxUint32 kTop = std::numeric_limits<wxUint32>::max();
    CUserNotesManager store;
    CNoteData top;
    top.setNum(kTop);
    store.getDataColl().Add(top);
    store.raiseNextNumAboveNotes();
    // There is no number above the largest one, so the next number stays on the taken kTop.
    EXPECT_EQ(store.getNextNum(), kTop);

    CNoteData note;
    EXPECT_FALSE(store.append(note));
    EXPECT_EQ(store.getDataColl().GetCount(), 1u);
    EXPECT_FALSE(store.getModifiedFlag());
    EXPECT_EQ(note.getNum(), 0u);
}

TEST(NotesManager, TheLastNumberIsHandedOutOnce)
{
    constexpr wxUint32 kTop = std::numeric_limits<wxUint32>::max();
    CUserNotesManager store;
    store.setNextNum(kTop);
    CNoteData note;
    ASSERT_TRUE(store.append(note));
    EXPECT_EQ(note.getNum(), kTop);
    // The next number stays at kTop, and kTop is now taken by the note, so the following append is
    // refused.
    EXPECT_EQ(store.getNextNum(), kTop);  // saturates instead of wrapping to 0
    CNoteData another;
    EXPECT_FALSE(store.append(another));
}

TEST(GlossaryNotesManager, SectionsAndIndexes)
{
    CGlossaryNotesManager store;
    // "B" is added before "A", yet the sections come back in alphabetical order. The lowercase "c"
    // is no section, but an exact match still finds its index.
    for (const char* pszSection : {"B", "A", "B", "c"}) {
        CNoteData note = makeNote("text", pszSection);
        ASSERT_TRUE(store.append(note));
    }

    wxArrayString sections;
    // The stale entry is dropped, because getAlphaSectionsArray empties the array first.
    sections.Add("stale");
    store.getAlphaSectionsArray(sections);
    ASSERT_EQ(sections.GetCount(), 2u);
    EXPECT_EQ(sections[0], "A");
    EXPECT_EQ(sections[1], "B");

    wxArrayInt indexes;
    indexes.Add(42);  // appended to, not emptied
    store.getNoteIndexesForSection("B", indexes);
    ASSERT_EQ(indexes.GetCount(), 3u);
    EXPECT_EQ(indexes[0], 42);
    EXPECT_EQ(indexes[1], 0);
    EXPECT_EQ(indexes[2], 2);

    wxArrayInt lower;
    store.getNoteIndexesForSection("b", lower);
    EXPECT_TRUE(lower.IsEmpty());
    store.getNoteIndexesForSection("c", lower);
    ASSERT_EQ(lower.GetCount(), 1u);
    EXPECT_EQ(lower[0], 3);
}

TEST(GlossaryNotesManager, OnlyExactSingleCapitalsAreSections)
{
    CGlossaryNotesManager store;
    // "AB", " Z" and "" are not a single capital letter, so only "Z" counts as a section.
    for (const char* pszSection : {"AB", " Z", "", "Z"}) {
        CNoteData note = makeNote("text", pszSection);
        ASSERT_TRUE(store.append(note));
    }
    wxArrayString sections;
    store.getAlphaSectionsArray(sections);
    ASSERT_EQ(sections.GetCount(), 1u);
    EXPECT_EQ(sections[0], "Z");
}

TEST(NotesManager, StoreDataWithoutInitializeFails)
{
    CUserNotesManager store;
    // Without initialize the store names no file: storing fails, and loading has nothing to read
    // and gives true.
    EXPECT_FALSE(store.storeData());
    EXPECT_TRUE(store.loadData());
}

}  // namespace
