/*
 * Tests of CCharacterParser: how text splits into word, space and newline items with and without
 * trimmed lines, and that each word gets the given style, link, tag and its number. Also checks
 * that a missing model or an unusable active list fails without adding data, and that a parser
 * copied by assignment works on its source's model.
 */
#include <gtest/gtest.h>

#include "ImportTestSupport.h"
#include "docmodel/LinkInfo.h"
#include "docmodel/TagInfo.h"
#include "docmodel_serializer/CharacterParser.h"

namespace {

struct SplitCase {
    const char* name;
    std::wstring text;
    bool bTrim;
    std::wstring rendered;
};

class CharacterParserSplitTest : public CImportTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(CharacterParserSplitTest, SplitsIntoWordsSpacesAndNewlines)
{
    CCharacterParser parser(&m_dm, wxString(GetParam().text));
    parser.setTrimLinesFlag(GetParam().bTrim);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(rendered().ToStdWstring(), GetParam().rendered);
}

// The last argument makes each case's name the generated test's name. In the control-characters
// case the literal is cut after \x01 so that "c" is not read as a further hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterParserSplitTest,
    ::testing::Values(
        SplitCase{"RunOfBlanksIsOneSpace", L"one  two", true, L"one two"},
        SplitCase{"TrimmedLine", L"  one two  ", true, L"one two"},
        SplitCase{"UntrimmedLine", L"  one two  ", false, L" one two "},
        SplitCase{"EmptyLineIsItsNewline", L"a\n\nb", true, L"a\n\nb"},
        SplitCase{"NoNewlineAfterLastLine", L"a\n", true, L"a\n"},
        SplitCase{"OnlyBlanks", L"    ", true, L""},
        SplitCase{"Empty", L"", true, L""},
        SplitCase{"TabsAndControlsAreBlanks", L"a\tb\x01" L"c\fd", true, L"a b c d"},
        SplitCase{"CarriageReturnsAreLineEnds", L"a\r\nb\rc", true, L"a\nb\nc"},
        SplitCase{"LettersOfOtherScriptsStayInWords", L"\u041F\u0440\u0438\u0432\u0435\u0442 \u4E16\u754C caf\u00E9",
                  true, L"\u041F\u0440\u0438\u0432\u0435\u0442 \u4E16\u754C caf\u00E9"}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(CImportTest, CharacterParserGivesEveryWordItsStyleLinkAndTag)
{
    CStyleInfo style;
    style.setFlag(eStyleBold, true);
    auto* pLink = new CLinkInfo;
    pLink->setKeyword("background");
    // The link is added to the model first, and the tag node taken is the first of the tag list,
    // so every word can be compared with both nodes.
    wxCLinkInfoListNode* pLinkNode = m_dm.addLink(pLink);
    m_dm.addTag(new CTagInfo);
    wxCTagInfoListNode* pTagNode = m_dm.getTagInfo()->GetFirst();

    CCharacterParser parser(&m_dm, "bold words", &style, pLinkNode, pTagNode);
    ASSERT_TRUE(parser.load());
    ASSERT_EQ(words().size(), 2u);
    for (size_t n = 1; n <= 2; ++n) {
        const auto* pWord = static_cast<const CDITWord*>(CDocBuilder::nthWordNode(m_dm, n)->GetData());
        EXPECT_TRUE(pWord->getStyleInfo().isOn(eStyleBold));
        EXPECT_EQ(pWord->getBackgroundLinkInfoNode(), pLinkNode);
        EXPECT_EQ(pWord->getFontColourTagInfoListNode(), pTagNode);
        // Words are numbered from 1 in reading order.
        EXPECT_EQ(pWord->getWordIndex(), n);
    }
}

TEST_F(CImportTest, CharacterParserWithoutAModelFails)
{
    CCharacterParser noModel(NULL, "text");
    EXPECT_FALSE(noModel.load());

    // An active list id of 2 makes the load fail. The id is then set back, and the data size shows
    // that neither failure added anything.
    m_dm.setActiveDataInfoListID(static_cast<CDataManager::eDataInfoListID>(2));
    CCharacterParser noList(&m_dm, "text");
    EXPECT_FALSE(noList.load());
    m_dm.setActiveDataInfoListID(CDataManager::eMasterDataInfoList);
    EXPECT_EQ(m_dm.getDataSize(), 0u);
}

TEST(DataManagerSerializerBase, AParserCopiedByAssignmentWorksOnTheSameModel)
{
    CTestTempDir tmpDir;
    CDataManager first(tmpDir.path());
    ASSERT_TRUE(first.initialize("/opt/quorvel"));
    CTestTempDir otherTmpDir;
    CDataManager second(otherTmpDir.path());
    ASSERT_TRUE(second.initialize("/opt/quorvel"));

    CCharacterParser source(&first, "copied text");
    CCharacterParser copy(&second, "other");
    // Assignment takes the source's model pointer along with its text, so the load writes to first
    // and leaves second empty.
    copy = source;
    EXPECT_EQ(copy.getDataManager(), &first);
    ASSERT_TRUE(copy.load());
    EXPECT_EQ(CDocBuilder::render(first), "copied text");
    EXPECT_EQ(second.getDataSize(), 0u);

    copy.zeroInit();
    EXPECT_EQ(copy.getDataManager(), nullptr);
}

}  // namespace
