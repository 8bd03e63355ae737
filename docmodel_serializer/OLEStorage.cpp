/*
 * Wraps libgsf's compound-file reader. COLEStorage opens a file as a GsfInput and builds the
 * compound-file view over it. It hands out root streams by name, and each COLEStream owns one
 * GsfInput reference that its destructor releases. libgsf is initialised once per process before
 * the first open.
 */
#include "docmodel_serializer/OLEStorage.h"

#include <algorithm>
#include <mutex>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

namespace {
void initGsfOnce()
{
    // call_once runs gsf_init a single time, however many storages are opened.
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}
}  // namespace

COLEStream::~COLEStream()
{
    if (m_pInput)
        g_object_unref(m_pInput);
}

uint64_t COLEStream::size() const
{
    const gsf_off_t size = gsf_input_size(m_pInput);
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

size_t COLEStream::read(void* pBuffer, size_t nCount)
{
    const gsf_off_t remaining = gsf_input_remaining(m_pInput);
    if (remaining <= 0 || nCount == 0)
        return 0;
    // The request is cut to the bytes left because gsf_input_read reads all it is asked for or
    // nothing; for example, 100 bytes asked with 40 left reads 40.
    const size_t nRead = std::min<uint64_t>(nCount, static_cast<uint64_t>(remaining));
    return gsf_input_read(m_pInput, nRead, static_cast<guint8*>(pBuffer)) ? nRead : 0;
}

bool COLEStream::seek(uint64_t uiPosition)
{
    // The end itself (position equal to size) is accepted; one byte beyond it is refused before
    // libgsf is asked.
    if (uiPosition > size())
        return false;
    // gsf_input_seek gives FALSE on success.
    return !gsf_input_seek(m_pInput, static_cast<gsf_off_t>(uiPosition), G_SEEK_SET);
}

COLEStorage::~COLEStorage() { close(); }

void COLEStorage::close()
{
    // The storage is released before the file it was built on, and both pointers are reset so
    // close can run again from open and from the destructor.
    if (m_pStorage)
        g_object_unref(m_pStorage);
    if (m_pFile)
        g_object_unref(m_pFile);
    m_pStorage = nullptr;
    m_pFile = nullptr;
}

bool COLEStorage::open(const wxString& strPath)
{
    close();
    initGsfOnce();
    GError* pError = nullptr;
    m_pFile = gsf_input_stdio_new(strPath.fn_str(), &pError);
    if (pError)
        g_error_free(pError);
    if (!m_pFile)
        return false;
    pError = nullptr;
    m_pStorage = gsf_infile_msole_new(m_pFile, &pError);
    if (pError)
        g_error_free(pError);
    if (!m_pStorage) {
        close();
        return false;
    }
    return true;
}

std::unique_ptr<COLEStream> COLEStorage::openStream(const char* pszName)
{
    if (!m_pStorage)
        return nullptr;
    GsfInput* pInput = gsf_infile_child_by_name(m_pStorage, pszName);
    if (!pInput)
        return nullptr;
    // The stream takes over the reference that gsf_infile_child_by_name returned and releases it
    // in its destructor.
    return std::unique_ptr<COLEStream>(new COLEStream(pInput));
}
