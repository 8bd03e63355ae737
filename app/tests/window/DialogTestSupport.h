// Shared fixture of the reader's dialog tests: a document model in a
// private folder whose resources are the source tree's, the toolkit's
// debug checks recorded as failures, and a recorder of everything that
// goes to the toolkit's log.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <wx/image.h>
#include <wx/log.h>

#include "AssertRecorder.h"
#include "ModalTesting.h"
#include "ScreenGrab.h"
#include "TestFiles.h"
#include "docmodel/DataManager.h"
#include "model/docmodel/tests/DocBuilder.h"

// Every message sent to the toolkit's log at any level while it lives.
class CLogRecorder : public wxLog {
public:
    CLogRecorder() { m_pPrevious = wxLog::SetActiveTarget(this); }
    ~CLogRecorder() override { wxLog::SetActiveTarget(m_pPrevious); }
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

    const std::vector<wxString>& messages() const { return m_messages; }
    wxString last() const { return m_messages.empty() ? wxString() : m_messages.back(); }
    void clear() { m_messages.clear(); }

protected:
    void DoLogRecord(wxLogLevel, const wxString& strMessage, const wxLogRecordInfo&) override
    {
        m_messages.push_back(strMessage);
    }

private:
    wxLog* m_pPrevious = nullptr;
    std::vector<wxString> m_messages;
};

class CDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        ASSERT_TRUE(m_dm.initialize(testSourcePath("")));
    }
    void TearDown() override
    {
        for (const wxString& strFailure : m_asserts.failures())
            ADD_FAILURE() << "debug check: " << strFailure.utf8_string();
    }

    // The text as the document, cut into pages of 280 words.
    void loadText(const wxString& strText, bool bPaged = true)
    {
        CDocBuilder::appendText(m_dm, strText);
        if (bPaged) {
            ASSERT_TRUE(m_dm.generateVirtualPages());
        }
    }
    // n words "w1 w2 ... wn".
    static wxString numberedWords(int nCount)
    {
        wxString strText;
        for (int i = 1; i <= nCount; ++i)
            strText += wxString::Format(i == 1 ? "w%d" : " w%d", i);
        return strText;
    }
    wxCDataInfoListNode* word(const wxString& strWord, size_t nOccurrence = 1) const
    {
        return CDocBuilder::findWordNode(m_dm, strWord, nOccurrence);
    }

    CAssertRecorder m_asserts;
    CTestTempDir m_tmpDir;
    CTestTempDir m_filesDir;
    CDataManager m_dm{m_tmpDir.path()};
};
