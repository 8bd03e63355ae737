// A document model and a private folder for import tests, and helpers that
// read the imported document back as text and as words.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "docmodel/DataManager.h"
#include "model/docmodel/tests/DocBuilder.h"

class CImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dm.initialize("/opt/quorvel")); }

    // Writes the bytes to a file of that name in the private folder.
    wxString writeFile(const wxString& strName, const std::string& bytes)
    {
        const wxString strPath = m_filesDir.file(strName);
        EXPECT_TRUE(writeTestFile(strPath, bytes));
        return strPath;
    }

    // The active list as text, page markers included.
    wxString rendered() const { return CDocBuilder::render(m_dm); }

    // The active list without page markers.
    wxString renderedText() const
    {
        wxString strOut;
        for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (!pNode->GetData()->isOfType(eDITPageInfoRef))
                strOut += CDocBuilder::renderItem(*pNode->GetData());
        }
        return strOut;
    }

    std::vector<wxString> words() const
    {
        std::vector<wxString> out;
        for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (pNode->GetData()->isOfType(eDITWord))
                out.push_back(CDocBuilder::wordAt(pNode));
        }
        return out;
    }

    // The document's own working folder (a folder of this process's
    // inside the one the model was given) and a file in it.
    wxString workDir() const { return m_dm.getTmpDirPath(); }
    wxString workFile(const wxString& strName) const { return workDir() + strName; }

    CTestTempDir m_filesDir;
    CTestTempDir m_tmpDir;
    CDataManager m_dm{m_tmpDir.path()};
};
