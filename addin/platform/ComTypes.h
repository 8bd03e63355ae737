// The few COM types the add-in and its hosts speak: result codes, class
// and interface identifiers, dispatch ids and the variant that automation
// calls carry. Our own small stand-in for the component platform of the
// hosts; it holds only what the add-in needs.
//
// Texts cross the host boundary as UTF-16 (std::u16string), as the hosts'
// automation strings do.
#pragma once

#include <cstdint>
#include <string>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using DISPID = std::int32_t;

constexpr HRESULT makeHResult(std::uint32_t nCode) { return static_cast<HRESULT>(nCode); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = makeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = makeHResult(0x80004002u);
constexpr HRESULT E_POINTER = makeHResult(0x80004003u);
constexpr HRESULT E_FAIL = makeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = makeHResult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = makeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = makeHResult(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = makeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeHResult(0x80040111u);
constexpr HRESULT SELFREG_E_CLASS = makeHResult(0x80040201u);
constexpr HRESULT CONNECT_E_NOCONNECTION = makeHResult(0x80040200u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = makeHResult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = makeHResult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = makeHResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = makeHResult(0x80020006u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = makeHResult(0x8002000Eu);

constexpr bool hrSucceeded(HRESULT hr) { return hr >= 0; }
constexpr bool hrFailed(HRESULT hr) { return hr < 0; }

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}
constexpr bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

namespace guid_detail {
constexpr int hexValue(char c)
{
    return (c >= '0' && c <= '9') ? c - '0'
           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                    : -1;
}
constexpr std::uint32_t hexField(const char* psz, int nDigits, bool& bOk)
{
    std::uint32_t nValue = 0;
    for (int i = 0; i < nDigits; ++i) {
        const int nDigit = hexValue(psz[i]);
        if (nDigit < 0)
            bOk = false;
        nValue = (nValue << 4) | static_cast<std::uint32_t>(nDigit < 0 ? 0 : nDigit);
    }
    return nValue;
}
}  // namespace guid_detail

// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38
// characters, either case). False, and pGuid untouched, for anything else.
constexpr bool parseGuid(const char* psz, std::size_t nLength, GUID* pGuid)
{
    if (!psz || nLength != 38 || psz[0] != '{' || psz[37] != '}' || psz[9] != '-' || psz[14] != '-' ||
        psz[19] != '-' || psz[24] != '-')
        return false;
    bool bOk = true;
    GUID guid{};
    guid.Data1 = guid_detail::hexField(psz + 1, 8, bOk);
    guid.Data2 = static_cast<std::uint16_t>(guid_detail::hexField(psz + 10, 4, bOk));
    guid.Data3 = static_cast<std::uint16_t>(guid_detail::hexField(psz + 15, 4, bOk));
    guid.Data4[0] = static_cast<std::uint8_t>(guid_detail::hexField(psz + 20, 2, bOk));
    guid.Data4[1] = static_cast<std::uint8_t>(guid_detail::hexField(psz + 22, 2, bOk));
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = static_cast<std::uint8_t>(guid_detail::hexField(psz + 25 + 2 * i, 2, bOk));
    if (!bOk)
        return false;
    *pGuid = guid;
    return true;
}

// A constant identifier from its registry form; a malformed text does not
// compile where the constant is used in a constant expression.
template <std::size_t N>
constexpr GUID guidOf(const char (&sz)[N])
{
    static_assert(N == 39, "an identifier is written as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
    GUID guid{};
    if (!parseGuid(sz, N - 1, &guid))
        throw "malformed identifier";
    return guid;
}

// The registry form, upper case, in braces.
inline std::string guidToString(const GUID& guid)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string str = "{";
    auto put = [&](std::uint32_t nValue, int nDigits) {
        for (int i = nDigits - 1; i >= 0; --i)
            str += kDigits[(nValue >> (4 * i)) & 0xF];
    };
    put(guid.Data1, 8);
    str += '-';
    put(guid.Data2, 4);
    str += '-';
    put(guid.Data3, 4);
    str += '-';
    put(guid.Data4[0], 2);
    put(guid.Data4[1], 2);
    str += '-';
    for (int i = 2; i < 8; ++i)
        put(guid.Data4[i], 2);
    str += '}';
    return str;
}

struct IDispatch;

// An automation argument or result. Values are held by copy, except the
// interface pointer and the by-reference flag, which the caller keeps
// alive for the call. "Missing" stands for an optional argument left out.
class CVariant {
public:
    enum class EType { Empty, Missing, Bool, Short, Long, String, Dispatch, BoolRef };

    CVariant() = default;
    static CVariant missing() { return CVariant(EType::Missing); }
    static CVariant fromBool(bool b) { CVariant v(EType::Bool); v.m_bValue = b; return v; }
    static CVariant fromShort(std::int16_t n) { CVariant v(EType::Short); v.m_nValue = n; return v; }
    static CVariant fromLong(std::int32_t n) { CVariant v(EType::Long); v.m_nValue = n; return v; }
    static CVariant fromString(std::u16string str) { CVariant v(EType::String); v.m_strValue = std::move(str); return v; }
    static CVariant fromDispatch(IDispatch* p) { CVariant v(EType::Dispatch); v.m_pDispatch = p; return v; }
    static CVariant fromBoolRef(bool* p) { CVariant v(EType::BoolRef); v.m_pbRef = p; return v; }

    EType type() const { return m_eType; }
    bool isMissing() const { return m_eType == EType::Missing; }
    bool boolValue() const { return m_bValue; }
    // Short and Long values.
    std::int32_t intValue() const { return m_nValue; }
    const std::u16string& stringValue() const { return m_strValue; }
    IDispatch* dispatchValue() const { return m_pDispatch; }
    bool* boolRef() const { return m_pbRef; }

private:
    explicit CVariant(EType eType) : m_eType(eType) {}

    EType m_eType = EType::Empty;
    bool m_bValue = false;
    std::int32_t m_nValue = 0;
    std::u16string m_strValue;
    IDispatch* m_pDispatch = nullptr;
    bool* m_pbRef = nullptr;
};
