// The paragraph view's layout on a fake device (10 pixels a character;
// lines 16 pixels high in the paragraph font): wrapping, markers,
// separators, colours, hit tests, marks, the highlight drag and painting.
#include <gtest/gtest.h>

#include <vector>

#include "FakeParaViewDevice.h"
#include "TestFiles.h"
#include "app/ParaViewScreenRep.h"
#include "docmodel/DataManager.h"
#include "model/docmodel/tests/DocBuilder.h"
#include "velmodata/VelmoColours.h"

namespace {

// Each test gets its own data manager, built on a fresh temporary folder, and a screen rep bound
// to it. The helpers below first add text and items to the document through the data manager, then
// lay the document out on the fake device, and then read the lines and records back for the
// checks.
class ParaViewLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data manager has to be ready before the rep is given it. An ASSERT inside SetUp
        // stops the test there, so no test body runs on a half-built fixture.
        ASSERT_TRUE(m_dm.initialize("/opt/quorvel"));
        ASSERT_TRUE(m_rep.initialize(&m_dm));
    }

    // The layout height is always 400. The width and margin are set before buildLines so the build
    // uses them: layout(200, 10) puts the first record at x 10 and leaves 180 pixels, which is 18
    // characters, for each line.
    void layout(int iWidth, int iMargin = 0)
    {
        m_rep.setLayoutRect(0, 0, iWidth, 400);
        m_rep.setMargin(iMargin);
        ASSERT_TRUE(m_rep.buildLines(m_device));
    }

    // With uiStyle 0 the style gets no flag turned on, so the text is plain. A flag such as
    // eStyleHighlight is switched on for every word of the appended text.
    void append(const wxString& strText, wxUint32 uiStyle = 0)
    {
        CStyleInfo style;
        style.setFlag(uiStyle, uiStyle != 0);
        CDocBuilder::appendText(m_dm, strText, &style);
    }

    // Returns the new node so a test can compare it with the node a record points back to.
    wxCDataInfoListNode* addItem(CDataInfo* pItem) { return m_dm.addData(pItem); }

    // The link is registered with the data manager, and a reference item to it is appended to the
    // text. That reference is the node that the link's shown record points back to.
    wxCDataInfoListNode* addLink(wxInt32 iType, const wxString& strArg1)
    {
        auto* pLink = new CLinkInfo;
        pLink->setType(iType);
        pLink->setArg1(strArg1);
        return addItem(new CDITLinkInfoRef(m_dm.addLink(pLink)));
    }

    // The page info goes into the page manager, and a reference item to it goes into the text.
    // That reference is the node the page separator record carries.
    wxCDataInfoListNode* addPage(wxInt32 iType, wxUint32 uiNumber)
    {
        wxCPageInfoListNode* pPage = m_dm.getPageManager()->appendPageInfo(new CPageInfo(iType, uiNumber));
        return addItem(new CDITPageInfoRef(pPage));
    }

    // The tag has to be registered first, because the reference item is made from the node that
    // getTagNodeFor looks up by name.
    void addTag(const wxString& strName, const wxColour& colour)
    {
        m_dm.addTag(new CTagInfo(strName, colour, false));
        addItem(new CDITTagInfoRef(m_dm.getTagNodeFor(strName)));
    }

    // Finds the node of the given word through the document builder; nOccurrence picks among
    // repeats of the same word.
    wxCDataInfoListNode* word(const char* pszWord, size_t nOccurrence = 1) const
    {
        return CDocBuilder::findWordNode(m_dm, pszWord, nOccurrence);
    }

    // Reads the lines of the most recent build; it is empty until layout has run.
    const CLineVector& lines() const { return m_rep.getLines().lines(); }

    // Each line as the texts of its drawn records.
    std::vector<wxString> lineTexts() const
    {
        std::vector<wxString> texts;
        for (const CLineDataList& line : lines()) {
            wxString strLine;
            for (const CLineData& record : line.records()) {
                // Directive records such as colour and font fall outside the drawn kinds and add
                // no text. A line that holds only directives therefore shows as "", which is how
                // the empty lines in the expectations arise.
                if (record.isKind(CLineData::kDrawnKindsMask))
                    strLine += record.getText();
            }
            texts.push_back(strLine);
        }
        return texts;
    }

    // The record of the first text equal to strText.
    const CLineData* recordOf(const wxString& strText, size_t* pnLine = NULL) const
    {
        // Scans line by line and returns the first match. For a repeated text such as " ", the
        // earliest record is the one used.
        for (size_t nLine = 0; nLine < lines().size(); ++nLine) {
            for (const CLineData& record : lines()[nLine].records()) {
                if (record.isKind(CLineData::kDrawnKindsMask) && record.getText() == strText) {
                    // pnLine is optional; it is filled in only when a match is found.
                    if (pnLine)
                        *pnLine = nLine;
                    return &record;
                }
            }
        }
        return NULL;
    }

    // The kinds of a line's records, in order.
    std::vector<wxUint32> kindsOfLine(size_t nLine) const
    {
        // Every record counts here, directives included, so the result shows the full order of
        // font, colour and marker records on the line.
        std::vector<wxUint32> kinds;
        for (const CLineData& record : lines().at(nLine).records())
            kinds.push_back(record.getKind());
        return kinds;
    }

    wxPoint centreOf(const wxString& strText) const
    {
        // A missing text fails the check but lets the test carry on. The caller then gets a point
        // outside the layout instead of a dereference of null.
        const CLineData* pRecord = recordOf(strText);
        EXPECT_NE(pRecord, nullptr) << strText;
        if (!pRecord)
            return wxPoint(-1, -1);
        const wxRect& rect = pRecord->getRect();
        // Worked example: "bbbb" at (60, 0, 40, 16) gives the centre (80, 8).
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }

    bool flagOf(const wxString& strText, wxUint32 uiFlag) const
    {
        const CLineData* pRecord = recordOf(strText);
        // Also false when no record shows the text.
        return pRecord && pRecord->hasFlag(uiFlag);
    }

    // The highlighted flags of every text record (words and spaces), in
    // order: "a b*c" style strings where a highlighted record is marked *.
    wxString highlightPicture() const
    {
        wxString strOut;
        for (const CLineDataList& line : lines()) {
            for (const CLineData& record : line.records()) {
                // Markers, separators and directives are skipped, so the picture holds only the
                // running text.
                if (!record.isKind(CLineData::eKindSpace | CLineData::eKindWord))
                    continue;
                // Spaces are written as "_".
                const wxString strText = record.getText() == " " ? wxString("_") : record.getText();
                // A highlighted record is written in upper case. For "a b c d e" with b and c
                // highlighted, the result is "a_B_C_d_e". A space shows as "_" either way, so only
                // the highlight of the words can be read from the picture.
                strOut += record.hasFlag(CLineData::eFlagHighlighted) ? strText.Upper() : strText;
            }
        }
        return strOut;
    }

    // Declared before m_dm because members are built in declaration order, and m_dm takes its
    // folder from m_tmpDir.path().
    CTestTempDir m_tmpDir;
    CDataManager m_dm{m_tmpDir.path()};
    CParaViewScreenRep m_rep;
    // The fake device measures 10 pixels a character and 16 a line in the paragraph font. It also
    // counts measurements and keeps a list of the texts it is asked to draw.
    CFakeParaViewDevice m_device;
};

// ---- Wrapping -------------------------------------------------------------------

TEST_F(ParaViewLayoutTest, EmptyDocumentGivesOneLineWithTheStartingDirectives)
{
    // With no text, the one line holds only the directives that set the starting text colour and
    // font. The metrics come from the fake device.
    layout(300);
    ASSERT_EQ(m_rep.getLineCount(), 1u);
    EXPECT_EQ(kindsOfLine(0), (std::vector<wxUint32>{CLineData::eKindTextColour, CLineData::eKindFont}));
    int iCharWidth = 0, iLineHeight = 0;
    m_rep.getMetrics(iCharWidth, iLineHeight);
    EXPECT_EQ(iCharWidth, 10);
    EXPECT_EQ(iLineHeight, 16);
}

TEST_F(ParaViewLayoutTest, WordsWrapGreedilyBetweenTheMargins)
{
    // Width and margin give the space for text: 200 - 2*10 = 180 pixels, which is 18 characters.
    const struct {
        const char* pszText;
        int iWidth;
        int iMargin;
        std::vector<wxString> lines;
    } cases[] = {
        // 18 characters fit between margins of 10 in 200 pixels.
        {"aaaa bbbb cccc dddd", 200, 10, {"aaaa bbbb cccc ", "dddd"}},
        // A space that does not fit is dropped: no line starts with one.
        {"aaaaaaaaaaaaaaaaaa b", 200, 10, {"aaaaaaaaaaaaaaaaaa", "b"}},
        {"aaaaaaaaaaaaaaaaa  b", 200, 10, {"aaaaaaaaaaaaaaaaa ", "b"}},
        // A word wider than the space starts a line of its own and runs on.
        {"xx yyyyyyyyyyyyyyyyyyyy z", 200, 10, {"xx ", "yyyyyyyyyyyyyyyyyyyy", "z"}},
        // ... after an empty line when it comes first.
        {"yyyyyyyyyyyyyyyyyyyy", 200, 10, {"", "yyyyyyyyyyyyyyyyyyyy"}},
        {"a\nb\n\nc", 300, 0, {"a", "b", "", "c"}},
        {"one two three", 1000, 65, {"one two three"}},
    };
    for (const auto& c : cases) {
        // The document is reset for each case, so the expected lines hold only that case's text.
        m_dm.initPerFileParams();
        append(c.pszText);
        layout(c.iWidth, c.iMargin);
        EXPECT_EQ(lineTexts(), c.lines) << c.pszText;
    }
}

TEST_F(ParaViewLayoutTest, LinesAndRecordsArePlacedEdgeToEdge)
{
    append("aaaa bbbb cccc dddd");
    layout(200, 10);
    ASSERT_EQ(m_rep.getLineCount(), 2u);
    EXPECT_EQ(lines()[0].getLineRect(), wxRect(10, 0, 150, 16));
    EXPECT_EQ(lines()[1].getLineRect(), wxRect(10, 16, 40, 16));
    EXPECT_EQ(recordOf("bbbb")->getRect(), wxRect(60, 0, 40, 16));
    EXPECT_EQ(recordOf("dddd")->getRect(), wxRect(10, 16, 40, 16));
    EXPECT_EQ(recordOf("bbbb")->getNode(), word("bbbb"));
    EXPECT_EQ(m_rep.getTotalHeight(), 32);
}

// Word lengths cycle from 1 to 9 characters.
TEST_F(ParaViewLayoutTest, AWindow800WideLaysWordsOutBetween65And735)
{
    // The right edge is 800 - 65 = 735, which leaves 670 pixels or 67 characters a line.
    wxString strText;
    for (int i = 0; i < 300; ++i)
        strText << (i ? " " : "") << wxString('w', 1 + i % 9);
    append(strText);
    layout(800, 65);
    ASSERT_GT(m_rep.getLineCount(), 5u);
    // The starting values lie outside any possible record position, so the first word sets both.
    int iLeft = 10000, iRight = 0;
    for (const CLineDataList& line : lines()) {
        for (const CLineData& record : line.records()) {
            if (record.getKind() != CLineData::eKindWord)
                continue;
            iLeft = std::min(iLeft, record.getRect().x);
            // wxRect's right edge is inclusive, so +1 gives the first pixel past the word.
            iRight = std::max(iRight, record.getRect().GetRight() + 1);
        }
    }
    EXPECT_EQ(iLeft, 65);
    EXPECT_LE(iRight, 735);
    // The longest word and its space take 100 pixels. A line that ends before 635 would still have
    // room for the next word, so greedy filling keeps every line end above 635.
    EXPECT_GT(iRight, 735 - 10 * 10) << "lines are filled";
}

// The three distinct texts repeat 500 times each. The count stays at 7 only if each text is
// measured once and then reused.
TEST_F(ParaViewLayoutTest, EachTextIsMeasuredOncePerFont)
{
    wxString strText;
    for (int i = 0; i < 500; ++i)
        strText << "the cat ";
    append(strText);
    layout(400, 10);
    // "the", "cat", " " and the four metric samples, in one font.
    EXPECT_EQ(m_device.m_nMeasures, 7u);
}

// The word strings are fed in as UTF-8 bytes. The deltas are added to the fallback face's ascent
// and descent as measured by the fake device.
TEST_F(ParaViewLayoutTest, AWordWithAFallbackGlyphStandsOnTheLineInItsFontsBox)
{
    // The fallback face's box against the font's (ascent 12, descent 4):
    // a word partly in it has the union of both as its line box, a word
    // wholly in it that face's box alone.
    const struct {
        const char* pszName;
        const char* pszWord;
        int iAscentDelta;
        int iDescentDelta;
        int iRaise;
    } cases[] = {
        {"taller above", "norm\xe2\x80\x90", 3, 0, 3},
        {"taller above, deeper below", "norm\xe2\x80\x90", 3, 1, 3},
        {"deeper below only", "norm\xe2\x80\x90", 0, 2, 0},
        {"wholly in a smaller face", "\xe4\xb8\xad\xe6\x96\x87", -2, -1, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The previous case left a record selected, and clearSelection drops that mark before the
        // document is rebuilt.
        m_rep.clearSelection();
        ASSERT_TRUE(m_dm.initPerFileParams());
        // Set before layout, because the measuring happens in buildLines.
        m_device.m_iFallbackAscentDelta = c.iAscentDelta;
        m_device.m_iFallbackDescentDelta = c.iDescentDelta;
        // The bytes are converted from UTF-8 so that the text matches the record's wide string.
        const wxString strWord = wxString::FromUTF8(c.pszWord);
        append("norm " + strWord + " norm");
        layout(800);
        ASSERT_EQ(m_rep.getLineCount(), 1u);
        const CLineData* pPlain = recordOf("norm");
        const CLineData* pOther = recordOf(strWord);
        ASSERT_TRUE(pPlain && pOther);
        // The box on the line is the font's; the text is drawn raised by
        // the difference in ascent, onto the same baseline.
        EXPECT_EQ(pOther->getRect().y, pPlain->getRect().y);
        EXPECT_EQ(pOther->getRect().height, pPlain->getRect().height);
        EXPECT_EQ(pPlain->getRect().height, 16);
        EXPECT_EQ(pPlain->getTextRaise(), 0);
        EXPECT_EQ(pOther->getTextRaise(), c.iRaise);
        EXPECT_EQ(lines()[0].getLineHeight(), 16);

        // Selected, its background fills its box, not its own line box.
        ASSERT_TRUE(m_rep.selectNode(pOther->getNode()));
        ASSERT_TRUE(pOther->hasFlag(CLineData::eFlagSelected));
        // Paints the window from y 0 over a height of 100.
        m_rep.paintLines(m_device, 0, 100);
        const CFakeParaViewDevice::CDraw* pPlainDraw = m_device.drawOf("norm");
        const CFakeParaViewDevice::CDraw* pOtherDraw = m_device.drawOf(strWord);
        ASSERT_TRUE(pPlainDraw && pOtherDraw);
        EXPECT_EQ(pPlainDraw->m_y, pPlain->getRect().y);
        EXPECT_FALSE(pPlainDraw->m_bInBox);
        EXPECT_EQ(pOtherDraw->m_y, pPlain->getRect().y - c.iRaise);
        EXPECT_EQ(pOtherDraw->m_back, CVelmoColours::kBlue);
        EXPECT_TRUE(pOtherDraw->m_bInBox);
        // The background box drawn is the record's 16-high rect, not the taller box the fallback
        // face would need.
        EXPECT_EQ(pOtherDraw->m_box, pOther->getRect());
    }
}

// ---- Markers, links and separators --------------------------------------------

TEST_F(ParaViewLayoutTest, NoteAndDogearMarkersShowTheirNumberOnTheirColour)
{
    // Note numbers under 1000 are padded to three digits; 1234 keeps all four.
    const struct {
        CDataInfo* pItem;
        const char* pszText;
        wxColour background;
        wxUint32 uiKind;
    } cases[] = {
        {new CDITQuorNoteRef(5), "{N005}", CVelmoColours::kQuorNoteColour, CLineData::eKindNoteMarker},
        {new CDITCourseNoteRef(12), "{N012}", CVelmoColours::kCourseNoteColour, CLineData::eKindNoteMarker},
        {new CDITGlossaryNoteRef(7), "{N007}", CVelmoColours::kGlossaryNoteColour, CLineData::eKindNoteMarker},
        {new CDITUserNoteRef(1234), "{N1234}", CVelmoColours::kUserNoteColour, CLineData::eKindNoteMarker},
        {new CDITDogearRef(3), "{Dog003}", CVelmoColours::kDogearColour, CLineData::eKindDogearMarker},
    };
    for (const auto& c : cases) {
        m_dm.initPerFileParams();
        append("word");
        wxCDataInfoListNode* pMarker = addItem(c.pItem);
        layout(1000, 10);
        ASSERT_EQ(m_rep.getLineCount(), 1u) << c.pszText;
        const auto records = lines()[0].records();
        // colour, font, "word", then the marker's records.
        ASSERT_EQ(records.size(), 11u) << c.pszText;
        EXPECT_EQ(kindsOfLine(0), (std::vector<wxUint32>{
                                      CLineData::eKindTextColour, CLineData::eKindFont, CLineData::eKindWord,
                                      CLineData::eKindSpace, CLineData::eKindBackgroundColour,
                                      CLineData::eKindFont, CLineData::eKindTextColour, c.uiKind,
                                      CLineData::eKindTextColourEnd, CLineData::eKindFontReset,
                                      CLineData::eKindBackgroundColourEnd}))
            << c.pszText;
        EXPECT_EQ(records[3].getNode(), nullptr) << "the space before a marker stands for no item";
        EXPECT_EQ(records[4].getColour(), c.background) << c.pszText;
        // The marker font is the default marker font: 10 points and underlined.
        EXPECT_EQ(records[5].getFont().GetPointSize(), 10);
        EXPECT_TRUE(records[5].getFont().GetUnderlined());
        EXPECT_EQ(records[7].getText(), c.pszText);
        EXPECT_EQ(records[7].getNode(), pMarker);
        // Drawn on the marker's background.
        m_rep.paintLines(m_device, 0, 100);
        const CFakeParaViewDevice::CDraw* pDraw = m_device.drawOf(c.pszText);
        ASSERT_NE(pDraw, nullptr);
        EXPECT_EQ(pDraw->m_back, c.background);
        EXPECT_EQ(pDraw->m_text, CVelmoColours::kBlack);
        EXPECT_EQ(pDraw->m_iPointSize, 10);
    }
}

// Worked example: with width 400 and margin 20, the separator's exclusive right edge is 380. The
// page start puts an empty line, the separator and another empty line between "one two" and
// "three".
TEST_F(ParaViewLayoutTest, APageStartEndsTheParagraphAndShowsTheSeparatorAtTheRightMargin)
{
    append("one two");
    wxCDataInfoListNode* pPage = addPage(CPageInfo::eStartPage, 2);
    append("three");
    addPage(CPageInfo::eEndPage, 2);
    append("four");
    layout(400, 20);
    EXPECT_EQ(lineTexts(), (std::vector<wxString>{"one two", "", "-- Pg. 2 --", "", "three", "four"}));
    size_t nLine = 0;
    const CLineData* pSeparator = recordOf("-- Pg. 2 --", &nLine);
    ASSERT_NE(pSeparator, nullptr);
    EXPECT_EQ(pSeparator->getKind(), CLineData::eKindPageSeparator);
    EXPECT_EQ(pSeparator->getNode(), pPage);
    EXPECT_EQ(pSeparator->getRect().GetRight() + 1, 400 - 20);
    // The end of a page starts a line with a zero-width placeholder.
    ASSERT_EQ(kindsOfLine(5), (std::vector<wxUint32>{CLineData::eKindEndOfPage, CLineData::eKindWord}));
    // The zero-width placeholder leaves "four" at the margin, x 20.
    EXPECT_EQ(lines()[5].records()[0].getRect().width, 0);
    EXPECT_EQ(lines()[5].records()[1].getRect().x, 20);
}

TEST_F(ParaViewLayoutTest, EmailItemsAndAssessmentsGetSeparators)
{
    // The email list is made active before the items are added, so they go into it.
    m_dm.setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    addItem(new CDITEmailItem(0));
    append("hello");
    addItem(new CDITEmailItem(1));
    addLink(CLinkInfo::eLinkAssessment, "quiz1");
    append("after");
    layout(400, 20);
    // Item numbers 0 and 1 are shown as #1 and #2. The email separator sits flush right, ending at
    // 380, while the assessment separator starts at the left margin.
    EXPECT_EQ(lineTexts(), (std::vector<wxString>{"", "", "-- Email Item #1 --", "", "hello", "", "-- Email Item #2 --",
                                                  "", "", "-- Assessment --", "", "after"}));
    EXPECT_EQ(recordOf("-- Email Item #1 --")->getRect().GetRight() + 1, 380);
    EXPECT_EQ(recordOf("-- Assessment --")->getRect().x, 20) << "at the start of its line";
    EXPECT_EQ(recordOf("-- Assessment --")->getKind(), CLineData::eKindAssessmentSeparator);
}

TEST_F(ParaViewLayoutTest, LinksShowAShortAddressInAngleBrackets)
{
    const struct {
        wxInt32 iType;
        const char* pszAddress;
        const char* pszShown;  // empty: nothing shown
        wxUint32 uiKind;
    } cases[] = {
        {CLinkInfo::eLinkHyperlink, "http://www.example.com/abcdefghijklmnopqrst", "<www.example.com/abcdefghi>",
         CLineData::eKindHyperlink},
        {CLinkInfo::eLinkHyperlink, "www.example.org", "<www.example.org>", CLineData::eKindHyperlink},
        {CLinkInfo::eLinkHyperlink, "", "", 0},
        {CLinkInfo::eLinkMailto, "mailto:someone.with.a.long.name@example.com", "<mailto:someone.with.a.lon>",
         CLineData::eKindMailLink},
        {CLinkInfo::eLinkSound, "bell.wav", "", 0},
    };
    for (const auto& c : cases) {
        m_dm.initPerFileParams();
        append("see");
        wxCDataInfoListNode* pLink = addLink(c.iType, c.pszAddress);
        layout(1000, 10);
        // An empty pszShown means no record may appear, so the line holds only "see".
        if (!*c.pszShown) {
            EXPECT_EQ(lineTexts(), std::vector<wxString>{"see"}) << c.pszAddress;
            continue;
        }
        const CLineData* pRecord = recordOf(c.pszShown);
        ASSERT_NE(pRecord, nullptr) << c.pszAddress;
        EXPECT_EQ(pRecord->getKind(), c.uiKind);
        EXPECT_EQ(pRecord->getNode(), pLink);
        m_rep.paintLines(m_device, 0, 100);
        // The link text is drawn in blue. The colour is ended after the link, which the next check
        // confirms on "see".
        EXPECT_EQ(m_device.drawOf(c.pszShown)->m_text, CVelmoColours::kBlue);
        EXPECT_EQ(m_device.drawOf("see")->m_text, CVelmoColours::kBlack) << "the colour ends with the link";
    }
}

TEST_F(ParaViewLayoutTest, TagsColourTheirWordsAndAnEndReturnsToTheOuterColour)
{
    // The tags nest: inner inside outer. Each CDITTagInfoRef(NULL) below closes the innermost open
    // tag.
    const wxColour red(200, 0, 0), green(0, 150, 0);
    append("plain ");
    addTag("outer", red);
    append("outer ");
    addTag("inner", green);
    append("inner ");
    // Closing "inner" returns to outer's red. The next end returns to black.
    addItem(new CDITTagInfoRef(NULL));
    append("back ");
    addItem(new CDITTagInfoRef(NULL));
    append("black ");
    // An end without a start keeps black.
    addItem(new CDITTagInfoRef(NULL));
    append("still");
    layout(1000, 10);
    m_rep.paintLines(m_device, 0, 100);
    const struct {
        const char* pszWord;
        wxColour colour;
    } cases[] = {{"plain", CVelmoColours::kBlack}, {"outer", red},   {"inner", green},
                 {"back", red},                    {"black", CVelmoColours::kBlack}, {"still", CVelmoColours::kBlack}};
    for (const auto& c : cases) {
        ASSERT_NE(m_device.drawOf(c.pszWord), nullptr) << c.pszWord;
        EXPECT_EQ(m_device.drawOf(c.pszWord)->m_text, c.colour) << c.pszWord;
    }
}

// The marker sets its own font and then resets it. "bold2" comes after that reset and must still
// get the bold font.
TEST_F(ParaViewLayoutTest, BoldWordsGetTheBoldFontAlsoAfterAMarker)
{
    append("plain ");
    append("bold1", eStyleBold);
    addItem(new CDITDogearRef(1));
    append(" ");
    append("bold2", eStyleBold);
    append(" plain2");
    layout(1000, 10);
    m_rep.paintLines(m_device, 0, 100);
    EXPECT_FALSE(m_device.drawOf("plain")->m_bBold);
    EXPECT_TRUE(m_device.drawOf("bold1")->m_bBold);
    EXPECT_TRUE(m_device.drawOf("bold2")->m_bBold);
    EXPECT_FALSE(m_device.drawOf("plain2")->m_bBold);
}

TEST_F(ParaViewLayoutTest, HighlightedWordsAndTheSpaceAfterThemAreMarked)
{
    append("a ");
    append("b c", eStyleHighlight);
    append(" d e");
    layout(1000, 10);
    // The space after "c" comes from a separate plain append, yet the picture cannot show it
    // because spaces print as "_"; the painting checks below settle the colours.
    EXPECT_EQ(highlightPicture(), "a_B_C_d_e");
    m_rep.paintLines(m_device, 0, 100);
    EXPECT_EQ(m_device.drawOf("b")->m_back, CVelmoColours::kHighlightColour);
    EXPECT_EQ(m_device.drawOf("d")->m_back, CVelmoColours::kWhite);
}

// Rests, view changes, turbo commands and null link or tag references make no records. That leaves
// only "a", its space and "b".
TEST_F(ParaViewLayoutTest, ItemsWithoutRecordsAddNothing)
{
    append("a ");
    addItem(new CDITRest(3));
    addItem(new CDITChangeView(CDITChangeView::eTOCView));
    addItem(new CDITTurboCommand(CDITTurboCommand::ePauseCommand));
    addItem(new CDITLinkInfoRef(NULL));
    addItem(new CDITTagInfoRef(NULL));
    append("b");
    layout(1000, 10);
    EXPECT_EQ(lineTexts(), std::vector<wxString>{"a b"});
}

// ---- Hit tests and marks ---------------------------------------------------------

TEST_F(ParaViewLayoutTest, HitTestsFindTheLineByYAndTheRecordByX)
{
    // Lines: "aaaa bbbb cccc " spans x 10 to 159 at y 0 to 15, and "dddd" is at y 16.
    append("aaaa bbbb cccc dddd");
    layout(200, 10);
    CParaViewScreenRep::CRecordPos pos;
    const struct {
        int x, y;
        const char* pszText;  // NULL: no record
        size_t nLineIndex;
    } cases[] = {
        {15, 5, "aaaa", 0},   {99, 15, "bbbb", 0}, {60, 0, "bbbb", 0}, {55, 8, " ", 0},
        {15, 16, "dddd", 1},  {5, 5, NULL, 0},     {170, 5, NULL, 0},  {15, 40, NULL, 1},
        {15, -30, NULL, 0},
    };
    for (const auto& c : cases) {
        const bool bFound = m_rep.findRecordAt(c.x, c.y, pos);
        EXPECT_EQ(bFound, c.pszText != NULL) << c.x << "," << c.y;
        if (bFound && c.pszText) {
            EXPECT_EQ(m_rep.recordAt(pos)->getText(), c.pszText) << c.x << "," << c.y;
        }
        EXPECT_EQ(m_rep.findLineIndexAt(c.y), c.nLineIndex) << c.y;
    }
    // 99 is a sentinel, so the check proves findLineIndex wrote the index.
    size_t nIndex = 99;
    ASSERT_TRUE(m_rep.findLineIndex(m_rep.findLineAt(20), nIndex));
    EXPECT_EQ(nIndex, 1u);
    ASSERT_TRUE(m_rep.findRecordForNode(word("cccc"), pos));
    EXPECT_EQ(pos.m_nLine, 0u);
    // A null node has no record.
    EXPECT_FALSE(m_rep.findRecordForNode(NULL, pos));
}

// With no layout there are no lines, so every search fails.
TEST_F(ParaViewLayoutTest, WithoutLinesEverySearchFindsNothing)
{
    append("word");
    CParaViewScreenRep::CRecordPos pos;
    EXPECT_EQ(m_rep.findLineAt(0), nullptr);
    EXPECT_FALSE(m_rep.findRecordAt(15, 5, pos));
    EXPECT_FALSE(m_rep.findRecordForNode(word("word"), pos));
    EXPECT_FALSE(m_rep.selectAt(15, 5));
    // The && stops at startDrag when that fails, so either refusal satisfies the check.
    EXPECT_FALSE(m_rep.startDrag(0, 0) && m_rep.applyHighlightDrag());
    wxCDataInfoListNode* pNode = NULL;
    EXPECT_FALSE(m_rep.getSelectedNode(pNode));
}

// A word gets the selection flag. A space can be the selected record but never carries the flag. A
// click on empty space leaves nothing selected.
TEST_F(ParaViewLayoutTest, ClickingSelectsAWordWithTheFlagAndASpaceWithout)
{
    append("one two");
    layout(300, 10);
    ASSERT_TRUE(m_rep.selectAt(centreOf("two").x, centreOf("two").y));
    EXPECT_TRUE(flagOf("two", CLineData::eFlagSelected));
    wxCDataInfoListNode* pNode = NULL;
    ASSERT_TRUE(m_rep.getSelectedNode(pNode));
    EXPECT_EQ(pNode, word("two"));

    ASSERT_TRUE(m_rep.selectAt(centreOf(" ").x, centreOf(" ").y));
    EXPECT_FALSE(flagOf("two", CLineData::eFlagSelected)) << "the old selection is cleared";
    EXPECT_FALSE(flagOf(" ", CLineData::eFlagSelected));
    ASSERT_NE(m_rep.getSelectedRecord(), nullptr);
    EXPECT_EQ(m_rep.getSelectedRecord()->getKind(), CLineData::eKindSpace);

    EXPECT_FALSE(m_rep.selectAt(290, 5)) << "nothing there";
    EXPECT_EQ(m_rep.getSelectedRecord(), nullptr);
}

TEST_F(ParaViewLayoutTest, MarksFollowNodesAndArePaintedInTheirColours)
{
    append("one two three");
    layout(300, 10);
    // Paints the selected word white on blue, and the last turbo word yellow on its own
    // background.
    ASSERT_TRUE(m_rep.selectNode(word("one")));
    ASSERT_TRUE(m_rep.markLastTurboWordNode(word("three")));
    m_rep.paintLines(m_device, 0, 100);
    EXPECT_EQ(m_device.drawOf("one")->m_text, CVelmoColours::kWhite);
    EXPECT_EQ(m_device.drawOf("one")->m_back, CVelmoColours::kBlue);
    EXPECT_EQ(m_device.drawOf("three")->m_text, CVelmoColours::kYellow);
    EXPECT_EQ(m_device.drawOf("three")->m_back, CVelmoColours::kLastTurboWordBackgroundColour);
    EXPECT_EQ(m_device.drawOf("two")->m_text, CVelmoColours::kBlack);
    // The colours go back to the current ones after a marked record.
    EXPECT_EQ(m_device.drawOf(" ")->m_back, CVelmoColours::kWhite);

    // Only one record holds the last-turbo mark, so moving it clears the flag on "three".
    ASSERT_TRUE(m_rep.markLastTurboWordNode(word("two")));
    EXPECT_FALSE(flagOf("three", CLineData::eFlagLastTurboWord));
    wxCDataInfoListNode* pNode = NULL;
    ASSERT_TRUE(m_rep.getLastTurboWordNode(pNode));
    EXPECT_EQ(pNode, word("two"));
    m_rep.clearLastTurboWord();
    m_rep.clearSelection();
    EXPECT_FALSE(m_rep.getLastTurboWordNode(pNode));
    EXPECT_FALSE(m_rep.getSelectedNode(pNode));
    // A node without a record changes nothing and is no failure.
    EXPECT_TRUE(m_rep.selectNode(NULL));
    EXPECT_TRUE(m_rep.markLastTurboWordNode(m_dm.getDataHeadNode()->GetNext()));  // a space
}

// ---- The highlight drag ----------------------------------------------------------

TEST_F(ParaViewLayoutTest, DragsToggleTheHighlightOfTheWordsTheyCover)
{
    // Lines of 200 pixels, margins 10: "aaa bbb ccc ddd " / "eee fff ggg hhh".
    const struct {
        // Lines are 200 wide with margins of 10: "aaa bbb ccc ddd " takes 160 pixels, and another
        // 3-letter word would reach 190, past 180.
        const char* pszFrom;  // record to press on, or "right0" / "left1"
        const char* pszTo;
        const char* pszModel;  // highlights afterwards (*word*)
    } cases[] = {
        {"bbb", "ccc", "aaa *bbb* *ccc* ddd eee fff ggg hhh"},
        {"ccc", "bbb", "aaa *bbb* *ccc* ddd eee fff ggg hhh"},
        {"ccc", "fff", "aaa bbb *ccc* *ddd* *eee* *fff* ggg hhh"},
        {"fff", "ccc", "aaa bbb *ccc* *ddd* *eee* *fff* ggg hhh"},
        // Right of the first line's end, to left of the second's start.
        {"right0", "ggg", "aaa bbb ccc ddd *eee* *fff* *ggg* hhh"},
        {"aaa", "left1", "*aaa* *bbb* *ccc* *ddd* eee fff ggg hhh"},
    };
    for (const auto& c : cases) {
        m_dm.initPerFileParams();
        append("aaa bbb ccc ddd eee fff ggg hhh");
        layout(200, 10);
        ASSERT_EQ(lineTexts(), (std::vector<wxString>{"aaa bbb ccc ddd ", "eee fff ggg hhh"}));
        auto pointOf = [this](const char* psz) {
            if (wxString(psz) == "right0")
                return wxPoint(190, 8);
            if (wxString(psz) == "left1")
                return wxPoint(2, 24);
            return centreOf(psz);
        };
        const wxPoint from = pointOf(c.pszFrom), to = pointOf(c.pszTo);
        ASSERT_TRUE(m_rep.startDrag(from.x, from.y));
        ASSERT_TRUE(m_rep.updateDrag(to.x, to.y));
        ASSERT_TRUE(m_rep.applyHighlightDrag()) << c.pszFrom << "-" << c.pszTo;
        // With true, render shows highlighted words as *word*.
        EXPECT_EQ(CDocBuilder::render(m_dm, true), c.pszModel) << c.pszFrom << "-" << c.pszTo;
        EXPECT_FALSE(m_rep.isDragging());
        // The records are marked as a new layout marks them.
        const wxString strMarked = highlightPicture();
        layout(200, 10);
        EXPECT_EQ(strMarked, highlightPicture()) << c.pszFrom << "-" << c.pszTo;
    }
}

// While the drag is held, each covered word is shown toggled: bbb and ccc plain, ddd highlighted.
// Releasing writes the toggle into the model.
TEST_F(ParaViewLayoutTest, DraggingOverHighlightedWordsShowsThemPlainAndReleasingClearsThem)
{
    append("aaa ");
    append("bbb ccc", eStyleHighlight);
    append(" ddd");
    layout(400, 10);
    ASSERT_EQ(highlightPicture(), "aaa_BBB_CCC_ddd");
    ASSERT_TRUE(m_rep.startDrag(centreOf("bbb").x, centreOf("bbb").y));
    ASSERT_TRUE(m_rep.updateDrag(centreOf("ddd").x, centreOf("ddd").y));
    m_rep.paintLines(m_device, 0, 100);
    EXPECT_EQ(m_device.drawOf("bbb")->m_back, CVelmoColours::kWhite) << "in the drag: shown plain";
    EXPECT_EQ(m_device.drawOf("ddd")->m_back, CVelmoColours::kHighlightColour) << "in the drag: shown highlighted";
    EXPECT_EQ(m_device.drawOf("aaa")->m_back, CVelmoColours::kWhite);

    ASSERT_TRUE(m_rep.applyHighlightDrag());
    // The drag from bbb to ddd covered three words: the two highlighted ones are cleared and ddd
    // is set.
    EXPECT_EQ(CDocBuilder::render(m_dm, true), "aaa bbb ccc *ddd*");
    EXPECT_EQ(highlightPicture(), "aaa_bbb_ccc_DDD");
    m_rep.paintLines(m_device, 0, 100);
    EXPECT_EQ(m_device.drawOf("bbb")->m_back, CVelmoColours::kWhite) << "no drag shows after release";
}

// The only line ends at x 80 (10 + 7*10), so x 300 to 350 covers no word. The drag is still ended,
// and nothing is written.
TEST_F(ParaViewLayoutTest, ADragThatFindsNoWordChangesNothing)
{
    append("aaa bbb");
    layout(400, 10);
    // Wholly right of the only line: no word at or after its start.
    ASSERT_TRUE(m_rep.startDrag(300, 5));
    ASSERT_TRUE(m_rep.updateDrag(350, 8));
    EXPECT_FALSE(m_rep.applyHighlightDrag());
    EXPECT_EQ(CDocBuilder::render(m_dm, true), "aaa bbb");
    EXPECT_FALSE(m_rep.isDragging());
    // No drag in progress: nothing to apply.
    EXPECT_FALSE(m_rep.updateDrag(10, 5));
    EXPECT_FALSE(m_rep.applyHighlightDrag());
}

TEST_F(ParaViewLayoutTest, DragPointsAreOrderedByLineThenByX)
{
    append("aaa bbb ccc ddd eee fff ggg hhh");
    layout(200, 10);
    wxPoint p1, p2;
    m_rep.startDrag(100, 20);
    m_rep.updateDrag(50, 3);
    m_rep.getOrderedDragPoints(p1, p2);
    EXPECT_EQ(p1, wxPoint(50, 3));
    EXPECT_EQ(p2, wxPoint(100, 20));
    m_rep.startDrag(100, 5);
    m_rep.updateDrag(50, 12);
    m_rep.getOrderedDragPoints(p1, p2);
    EXPECT_EQ(p1, wxPoint(50, 5)) << "one line: the start's y for both";
    EXPECT_EQ(p2, wxPoint(100, 5));
}

// ---- Painting ----------------------------------------------------------------------

TEST_F(ParaViewLayoutTest, PaintingDrawsOnlyTheVisibleLinesWithTheColoursInForceAboveThem)
{
    // The tag comes before all the text, so every word lies inside it.
    const wxColour red(200, 0, 0);
    addTag("t", red);
    wxString strText;
    // 100 lines ending in "\n" leave an empty last line, which gives 101 lines.
    for (int i = 0; i < 100; ++i)
        strText << "w" << i << "\n";
    append(strText);
    layout(300, 10);
    ASSERT_EQ(m_rep.getLineCount(), 101u);

    // Lines are 16 high: the window from 800 shows lines 50 to 54.
    m_rep.paintLines(m_device, 800, 80);
    size_t nFirst = 0, nLast = 0;
    ASSERT_TRUE(m_rep.getVisibleLines(nFirst, nLast));
    EXPECT_EQ(nFirst, 50u);
    EXPECT_EQ(nLast, 54u);
    ASSERT_EQ(m_device.m_draws.size(), 5u);
    EXPECT_EQ(m_device.m_draws.front().m_strText, "w50");
    EXPECT_EQ(m_device.m_draws.front().m_y, 800);
    EXPECT_EQ(m_device.m_draws.front().m_text, red) << "the tag above the window still colours";
    EXPECT_EQ(m_device.m_draws.front().m_iPointSize, 12) << "the font set above the window";
    EXPECT_EQ(m_device.m_nClears, 1u);
    EXPECT_TRUE(m_device.m_bSolid);

    // Only the band that needs painting is drawn; the visible lines are
    // still the window's.
    m_rep.paintLines(m_device, 800, 80, 832, 848);
    ASSERT_EQ(m_device.m_draws.size(), 1u);
    EXPECT_EQ(m_device.m_draws.front().m_strText, "w52");
    EXPECT_EQ(m_device.m_draws.front().m_text, red);
    ASSERT_TRUE(m_rep.getVisibleLines(nFirst, nLast));
    EXPECT_EQ(nFirst, 50u);
    EXPECT_EQ(nLast, 54u);

    // A line whose last pixel row is the window's top is not visible.
    m_rep.paintLines(m_device, 800 + 15, 16);
    ASSERT_TRUE(m_rep.getVisibleLines(nFirst, nLast));
    EXPECT_EQ(nFirst, 51u);
}

TEST_F(ParaViewLayoutTest, SettingTheParagraphFontChangesTheLayoutFonts)
{
    const wxFont font(wxFontInfo(20).FaceName("DejaVu Sans").Italic());
    // The normal and bold fonts both follow the new size and face. Bold changes only the weight.
    ASSERT_TRUE(m_rep.setParaFont(font));
    EXPECT_EQ(m_rep.getNormalFont().GetPointSize(), 20);
    EXPECT_EQ(m_rep.getNormalFont().GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(m_rep.getNormalFont().GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(m_rep.getNormalFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(m_rep.getBoldFont().GetPointSize(), 20);
    EXPECT_EQ(m_rep.getBoldFont().GetWeight(), wxFONTWEIGHT_BOLD);
    append("big");
    layout(300, 10);
    int iCharWidth = 0, iLineHeight = 0;
    m_rep.getMetrics(iCharWidth, iLineHeight);
    // The fake device's line height follows the font: 24 for 20 points against 16 for the default
    // 12.
    EXPECT_EQ(iLineHeight, 24);
}

// The marker font is bold, underlined and 10 points. The separator font shares the paragraph face.
TEST_F(ParaViewLayoutTest, DefaultFontsAreTheDocumentedOnes)
{
    EXPECT_EQ(m_rep.getNormalFont().GetFaceName(), "Times New Roman");
    EXPECT_EQ(m_rep.getNormalFont().GetPointSize(), 12);
    EXPECT_EQ(m_rep.getBoldFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(m_rep.getMarkerFont().GetFaceName(), "Arial");
    EXPECT_EQ(m_rep.getMarkerFont().GetPointSize(), 10);
    EXPECT_EQ(m_rep.getMarkerFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(m_rep.getMarkerFont().GetUnderlined());
    EXPECT_EQ(m_rep.getSeparatorFont().GetFaceName(), "Times New Roman");
}

}  // namespace
