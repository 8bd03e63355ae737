// The engine's event: defaults, copies that share nothing, distinct types.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "flashcore/TurboCommandEvent.h"

namespace {

// A new event starts with no text, a number of -1 (the value describe() in the support header
// leaves out), a colour that is not valid and no node.
TEST(TurboCommandEventTest, ANewEventCarriesTheDefaults)
{
    const CTurboCommandEvent event(EVT_TURBO_COMMAND_WORD_MSG);
    EXPECT_EQ(event.GetEventType(), EVT_TURBO_COMMAND_WORD_MSG);
    EXPECT_EQ(event.GetId(), 0);
    EXPECT_TRUE(event.m_strVal.empty());
    EXPECT_EQ(event.m_nVal, -1);
    EXPECT_FALSE(event.m_colourVal.IsOk());
    EXPECT_EQ(event.m_pDataInfoListNode, nullptr);
}

TEST(TurboCommandEventTest, ACloneCarriesTheSamePayloadAndIsIndependent)
{
    // The node pointer is only compared by value in this test, so any distinct non-null value
    // serves.
    wxCDataInfoListNode* pNode = reinterpret_cast<wxCDataInfoListNode*>(0x1000);
    CTurboCommandEvent event(EVT_TURBO_COMMAND_TEXT_COLOUR_MSG);
    event.m_strVal = "extraor-";
    event.m_nVal = 7;
    event.m_colourVal = wxColour(10, 20, 30);
    event.m_pDataInfoListNode = pNode;

    // Clone hands back a new event the caller owns; the dynamic_cast checks that the copy keeps
    // the derived class, which the recording sinks also rely on when they cast queued events.
    std::unique_ptr<wxEvent> pClone(event.Clone());
    CTurboCommandEvent* pCopy = dynamic_cast<CTurboCommandEvent*>(pClone.get());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetEventType(), EVT_TURBO_COMMAND_TEXT_COLOUR_MSG);
    EXPECT_EQ(pCopy->m_strVal, "extraor-");
    EXPECT_EQ(pCopy->m_nVal, 7);
    EXPECT_EQ(pCopy->m_colourVal, wxColour(10, 20, 30));
    EXPECT_EQ(pCopy->m_pDataInfoListNode, pNode);
    // The copy shares no text buffer with the original (it crosses threads).
    EXPECT_NE(pCopy->m_strVal.wc_str(), event.m_strVal.wc_str());

    // Changing every field of the copy and then checking the original shows that the two share no
    // payload.
    pCopy->m_strVal = "changed";
    pCopy->m_nVal = 1;
    pCopy->m_colourVal = wxColour(1, 2, 3);
    EXPECT_EQ(event.m_strVal, "extraor-");
    EXPECT_EQ(event.m_nVal, 7);
    EXPECT_EQ(event.m_colourVal, wxColour(10, 20, 30));
}

TEST(TurboCommandEventTest, AssignmentCopiesThePayloadButNotTheType)
{
    CTurboCommandEvent source(EVT_TURBO_COMMAND_SPEED_MSG);
    source.m_nVal = 250;
    CTurboCommandEvent target(EVT_TURBO_COMMAND_PAGE_NUM_MSG);
    target.m_strVal = "old";
    target.m_colourVal = *wxRED;
    // The target keeps its own type (PAGE_NUM, not SPEED) but takes the whole payload, so the
    // source's empty text and invalid colour overwrite "old" and red.
    target = source;
    EXPECT_EQ(target.GetEventType(), EVT_TURBO_COMMAND_PAGE_NUM_MSG);
    EXPECT_EQ(target.m_nVal, 250);
    EXPECT_TRUE(target.m_strVal.empty());
    EXPECT_FALSE(target.m_colourVal.IsOk());
}

TEST(TurboCommandEventTest, TheTwentySevenTypesAreDistinct)
{
    const wxEventType types[] = {
        EVT_TURBO_COMMAND_DONE_MSG,          EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG,
        EVT_TURBO_COMMAND_BACKGROUND_MSG,    EVT_TURBO_COMMAND_TEXT_COLOUR_MSG,
        EVT_TURBO_COMMAND_RESET_TEXT_COLOUR_MSG, EVT_TURBO_COMMAND_WORD_MSG,
        EVT_TURBO_COMMAND_VIDEO_MSG,         EVT_TURBO_COMMAND_SOUND_MSG,
        EVT_TURBO_COMMAND_CHANGE_VIEW_MSG,   EVT_TURBO_COMMAND_ASSESSMENT_MSG,
        EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG, EVT_TURBO_COMMAND_BGRAPHIC_MSG,
        EVT_TURBO_COMMAND_COURSE_NOTE_MSG,   EVT_TURBO_COMMAND_GLOSSARY_NOTE_MSG,
        EVT_TURBO_COMMAND_QUOR_NOTE_MSG,     EVT_TURBO_COMMAND_USER_NOTE_MSG,
        EVT_TURBO_COMMAND_DOGEAR_MSG,        EVT_TURBO_COMMAND_PAGE_NUM_MSG,
        EVT_TURBO_COMMAND_SPEED_MSG,         EVT_TURBO_COMMAND_STYLE_BOLD_MSG,
        EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, EVT_TURBO_COMMAND_START_MSG,
        EVT_TURBO_COMMAND_PAUSE_MSG,         EVT_TURBO_COMMAND_CONTINUE_MSG,
        EVT_TURBO_COMMAND_STOP_MSG,          EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG,
        EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG,
    };
    // A set drops duplicates, so 27 entries in the array give a set of 27 only when every type
    // differs from the others.
    std::set<wxEventType> distinct(std::begin(types), std::end(types));
    EXPECT_EQ(distinct.size(), 27u);
    EXPECT_EQ(distinct.count(wxEVT_NULL), 0u);
    // Allocated in this order when the library was loaded.
    for (size_t i = 1; i < sizeof(types) / sizeof(types[0]); ++i)
        EXPECT_GT(types[i], types[i - 1]);
}

// A static event table of a window reaches the handler with the event's
// own class.
class CTableHandler : public wxEvtHandler {
public:
    // Stays -1 until onSpeed runs, so a dispatch that never happens fails the check at the end.
    int m_nSeen = -1;
    void onSpeed(CTurboCommandEvent& event) { m_nSeen = event.m_nVal; }

private:
    // The table below maps the SPEED type to onSpeed, whose parameter is the engine's event class
    // and not a plain wxEvent.
    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(CTableHandler, wxEvtHandler)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_SPEED_MSG, CTableHandler::onSpeed)
wxEND_EVENT_TABLE()

TEST(TurboCommandEventTest, AStaticEventTableEntryDispatches)
{
    CTableHandler handler;
    CTurboCommandEvent event(EVT_TURBO_COMMAND_SPEED_MSG);
    event.m_nVal = 325;
    // ProcessEvent dispatches at once on this thread, so m_nSeen is already set when it returns.
    handler.ProcessEvent(event);
    EXPECT_EQ(handler.m_nSeen, 325);
}

}  // namespace
