// The data manager's working folder.
//
// Minimal for now: the folder is found and emptied, and the map of
// extracted files is emptied. Extraction of embedded files, resource paths
// and practice programs join this file later.
#include "docmodel/DataManager.h"

#include "velmodata/FileUtils.h"

bool CDataManager::initTmpDir()
{
    wxString strTmpDirPath;
    if (!m_osSpecific.getOsTmpDirPath(m_strAppPath, strTmpDirPath))
        return false;
    m_strTmpDirPath = strTmpDirPath;
    return true;
}

wxString CDataManager::getTmpDirPath() const
{
    return m_strTmpDirPath;
}

bool CDataManager::deleteAllFilesFromTmpDir()
{
    if (m_strTmpDirPath.empty())
        return true;
    return CFileUtils::deleteAllFilesFromDirCommon(m_strTmpDirPath);
}

void CDataManager::clearLinkFileDataStore()
{
    std::lock_guard<std::mutex> guard(m_mutexLinkFileData);
    m_mapLinkFileData.clear();
}
