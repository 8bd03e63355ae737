// Read access to an OLE compound file ("structured storage", as Word 97
// documents are) through libgsf. Only what the Word import needs: open
// the file, open one stream of its root by name, read, seek.
//
// Not thread-safe; one object per reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <wx/string.h>

struct _GsfInfile;
struct _GsfInput;

class COLEStream {
public:
    ~COLEStream();
    COLEStream(const COLEStream&) = delete;
    COLEStream& operator=(const COLEStream&) = delete;

    // The stream's length in bytes.
    uint64_t size() const;
    // Reads up to nCount bytes at the current position; the count read,
    // 0 at the end or on an error.
    size_t read(void* pBuffer, size_t nCount);
    // False for a position past the end.
    bool seek(uint64_t uiPosition);

private:
    friend class COLEStorage;
    explicit COLEStream(_GsfInput* pInput) : m_pInput(pInput) {}
    _GsfInput* m_pInput;
};

class COLEStorage {
public:
    COLEStorage() = default;
    ~COLEStorage();
    COLEStorage(const COLEStorage&) = delete;
    COLEStorage& operator=(const COLEStorage&) = delete;

    // False when the file cannot be read or is no compound file.
    bool open(const wxString& strPath);
    // NULL when the root holds no stream of that name.
    std::unique_ptr<COLEStream> openStream(const char* pszName);

private:
    void close();

    _GsfInput* m_pFile = nullptr;
    _GsfInfile* m_pStorage = nullptr;
};
