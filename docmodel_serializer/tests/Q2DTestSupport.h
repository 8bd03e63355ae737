// Builds and opens saved-document files by hand, with the format's own
// passwords, so tests can read what the serializer wrote and write files
// it never would (other orders, damaged ones).
#pragma once

#include <string>

#include "velmodata/BlowfishCodec.h"
#include "velmodata/BuildSettings.h"

namespace q2dtest {

inline std::string padded(std::string strData)
{
    strData.resize((strData.size() + 7) / 8 * 8, ' ');
    return strData;
}

inline std::string crypt(std::string strData, const char* pszKey, bool bEncrypt)
{
    CBlowfishCodec codec;
    codec.setPassword(pszKey);
    unsigned char* p = reinterpret_cast<unsigned char*>(strData.data());
    if (bEncrypt)
        codec.encrypt(p, static_cast<unsigned int>(strData.size()));
    else
        codec.decrypt(p, static_cast<unsigned int>(strData.size()));
    return strData;
}

inline std::string block(const std::string& strText)
{
    std::string strBlock = strText;
    strBlock.resize(8, '\0');
    return strBlock;
}

// A whole file from the two XML texts; the length block may be forced.
inline std::string buildFile(const std::string& strHeaderXml, const std::string& strBodyXml,
                             const std::string& strHeaderVersion = "00001.00",
                             const std::string& strBodyVersion = "00001.00", const char* pszLengthText = nullptr)
{
    const std::string strHeader = crypt(padded(strHeaderXml), qv_build::kQ2DHeaderPasswordV1, true);
    const std::string strBody = crypt(padded(strBodyXml), qv_build::kQ2DBodyPasswordV1, true);
    char szLength[16];
    snprintf(szLength, sizeof szLength, "%08lu", static_cast<unsigned long>(strHeader.size()));
    const std::string strPreamble =
        block(strHeaderVersion) + block(strBodyVersion) + block(pszLengthText ? pszLengthText : szLength);
    return crypt(strPreamble, qv_build::kQ2DPreamblePassword, true) + strHeader + strBody;
}

struct CParts {
    std::string strHeaderVersion, strBodyVersion, strLength, strHeaderXml, strBodyXml;
};

// Takes a well-formed file apart again.
inline CParts splitFile(const std::string& strFile)
{
    CParts parts;
    const std::string strPreamble = crypt(strFile.substr(0, 24), qv_build::kQ2DPreamblePassword, false);
    auto text = [&](size_t nAt) { return std::string(strPreamble.c_str() + nAt, strnlen(strPreamble.c_str() + nAt, 8)); };
    parts.strHeaderVersion = text(0);
    parts.strBodyVersion = text(8);
    parts.strLength = text(16);
    const size_t nHeader = std::stoul(parts.strLength);
    parts.strHeaderXml = crypt(strFile.substr(24, nHeader), qv_build::kQ2DHeaderPasswordV1, false);
    parts.strBodyXml = crypt(strFile.substr(24 + nHeader), qv_build::kQ2DBodyPasswordV1, false);
    return parts;
}

}  // namespace q2dtest
