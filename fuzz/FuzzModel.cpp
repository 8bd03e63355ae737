// The data manager that the import targets load into.
#include <memory>

#include "FuzzSupport.h"
#include "docmodel/DataManager.h"

namespace qvfuzz {

namespace {
std::unique_ptr<CDataManager> g_pModel;
}  // namespace

CDataManager& model()
{
    if (!g_pModel) {
        g_pModel = std::make_unique<CDataManager>(workDir());
        if (!g_pModel->initialize(rootDir() + "app"))
            fail("the data manager starts", workDir().utf8_string());
        // Gone before the sandbox is removed at exit.
        setModelRelease([] { g_pModel.reset(); });
    }
    return *g_pModel;
}

void resetModel() { model().initPerFileParams(); }

std::vector<wxString> modelWords(const CDataManager& dataManager)
{
    std::vector<wxString> words;
    for (wxCDataInfoListNode* pNode = dataManager.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetData()->getDataInfoType() == eDITWord)
            words.push_back(static_cast<const CDITWord*>(pNode->GetData())->getWord());
    }
    return words;
}

}  // namespace qvfuzz
