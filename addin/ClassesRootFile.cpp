/*
 * Keeps the store as a list of parsed lines, each holding its original text plus its kind, group,
 * name and value, so an edit touches only the lines it changes. load reads and decodes the file,
 * and parseText splits it into lines while tracking the current group. The queries and edits map a
 * backslash key path to a slash group path and compare groups without regard to case. save joins
 * every line's text with newlines and replaces the file whole, and the escape helpers convert
 * between the file's text forms and plain strings.
 */
#include "addin/ClassesRootFile.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "addin/AddinFiles.h"
#include "addin/AddinPlatform.h"

namespace {
const char* const kDefaultValueName = "@";
const char* const kPlainNameCharacters = "@_/-!.*%()";

bool isBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool isAsciiAlnum(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

wxString decodeText(const std::string& bytes)
{
    std::string text = bytes;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    const wxString strText = wxString::FromUTF8(text.data(), text.size());
    // An empty result from non-empty bytes means the UTF-8 conversion failed, so Latin-1 is used
    // instead.
    if (!strText.empty() || text.empty())
        return strText;
    // Not UTF-8: each byte its own character, so nothing is lost.
    return wxString(text.data(), wxConvISO8859_1, text.size());
}
}  // namespace

wxString CClassesRootFile::getUserStorePath()
{
    const wxString strConfigHome = CAddinPlatform::folders().getConfigHome();
    if (strConfigHome.empty())
        return wxString();
    // With a configuration home of "/home/u/.config" this gives
    // "/home/u/.config/velmodata/classes-root.conf".
    return strConfigHome + "/" + kStoreDirName + "/" + kStoreFileName;
}

CClassesRootFile::CClassesRootFile(const wxString& strFilePath) : m_strFilePath(strFilePath) {}

bool CClassesRootFile::load()
{
    // The lines are cleared first, so a failed load leaves an empty store rather than the result
    // of an earlier read.
    m_lines.clear();
    if (m_strFilePath.empty())
        return false;
    std::string bytes;
    switch (CAddinFiles::readSmallFile(m_strFilePath, kMaxFileBytes, &bytes)) {
    case CAddinFiles::EReadResult::eMissing:
        return true;
    case CAddinFiles::EReadResult::eFailed:
        return false;
    case CAddinFiles::EReadResult::eOk:
        break;
    }
    parseText(decodeText(bytes));
    return true;
}

void CClassesRootFile::parseText(const wxString& strText)
{
    wxString strGroup;
    size_t nStart = 0;
    // A final newline adds no empty line: "a\nb\n" gives the lines "a" and "b", and save writes
    // the same bytes back. A file without a final newline gains one on save.
    while (nStart < strText.length()) {
        size_t nEnd = strText.find('\n', nStart);
        if (nEnd == wxString::npos)
            nEnd = strText.length();
        wxString strLine = strText.substr(nStart, nEnd - nStart);
        // A carriage return before the newline is dropped from the kept text, so save writes plain
        // newlines.
        if (strLine.EndsWith("\r"))
            strLine.RemoveLast();
        CLine line = parseLine(strLine, strGroup);
        if (line.m_eKind == ELineKind::eGroup)
            strGroup = line.m_strGroup;
        m_lines.push_back(std::move(line));
        nStart = nEnd + 1;
    }
}

CClassesRootFile::CLine CClassesRootFile::parseLine(const wxString& strText, const wxString& strCurrentGroup)
{
    CLine line;
    line.m_strText = strText;
    size_t i = 0;
    const size_t nLength = strText.length();
    while (i < nLength && isBlank(strText[i]))
        ++i;
    // Blank and comment lines stay of kind eOther and are written back unchanged.
    if (i == nLength || strText[i] == ';' || strText[i] == '#')
        return line;

    if (strText[i] == '[') {
        size_t j = i + 1;
        // A backslash makes the next character literal, so an escaped "]" does not end the group
        // name.
        for (; j < nLength && strText[j] != ']'; ++j) {
            if (strText[j] == '\\')
                ++j;
        }
        // A group line without its bracket is skipped: the entries after
        // it stay in the group before it.
        if (j >= nLength)
            return line;
        line.m_eKind = ELineKind::eGroup;
        line.m_strGroup = normalisedGroupPath(unescapeName(strText.substr(i + 1, j - i - 1)));
        return line;
    }

    size_t j = i;
    // The name ends at the first unescaped "=". A line without one stays an eOther line and is
    // kept as it is.
    for (; j < nLength && strText[j] != '='; ++j) {
        if (strText[j] == '\\' && ++j == nLength)
            break;
    }
    if (j >= nLength)
        return line;
    wxString strName = strText.substr(i, j - i);
    while (!strName.empty() && isBlank(strName.Last()))
        strName.RemoveLast();
    // The value starts after the blanks that follow "=", and its trailing blanks are kept.
    size_t k = j + 1;
    while (k < nLength && isBlank(strText[k]))
        ++k;
    line.m_eKind = ELineKind::eEntry;
    line.m_strGroup = strCurrentGroup;
    line.m_strName = unescapeName(strName);
    line.m_strValue = unescapeValue(strText.substr(k));
    return line;
}

wxString CClassesRootFile::normalisedGroupPath(const wxString& strPath)
{
    // As the toolkit reads a path: empty parts and "." are skipped, ".."
    // goes up a level.
    std::vector<wxString> parts;
    // For "a//./b/../c" the parts are a and b, then b is removed by "..", then c is added, giving
    // "a/c".
    wxStringTokenizer tokens(strPath, "/", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        const wxString strPart = tokens.GetNextToken();
        if (strPart == ".")
            continue;
        if (strPart == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(strPart);
    }
    wxString strResult;
    for (const wxString& strPart : parts)
        strResult += (strResult.empty() ? "" : "/") + strPart;
    return strResult;
}

bool CClassesRootFile::save() const
{
    // Missing parent folders are created first; if that fails, nothing is written.
    if (m_strFilePath.empty() || !CAddinFiles::makeDirs(wxFileName(m_strFilePath).GetPath()))
        return false;
    wxString strText;
    for (const CLine& line : m_lines)
        strText += line.m_strText + "\n";
    const wxScopedCharBuffer bytes = strText.utf8_str();
    return CAddinFiles::writeFileAtomically(m_strFilePath, std::string(bytes.data(), bytes.length()));
}

bool CClassesRootFile::isValidKeyPath(const wxString& strKeyPath)
{
    // A leading, trailing or doubled backslash would give an empty component.
    if (strKeyPath.empty() || strKeyPath.StartsWith("\\") || strKeyPath.EndsWith("\\") ||
        strKeyPath.Contains("\\\\"))
        return false;
    for (wxUniChar c : strKeyPath) {
        // A "/" inside a component would split it into two groups once the path becomes a group
        // path.
        if (c == '/' || c < 0x20 || c == 0x7f)
            return false;
    }
    // "." and ".." would name another key once the path is read back.
    wxStringTokenizer parts(strKeyPath, "\\");
    while (parts.HasMoreTokens()) {
        const wxString strPart = parts.GetNextToken();
        if (strPart == "." || strPart == "..")
            return false;
    }
    return true;
}

wxString CClassesRootFile::groupPathOf(const wxString& strKeyPath)
{
    wxString strGroup = strKeyPath;
    // "Quorvel.Document\shell" gives "Quorvel.Document/shell"; since components cannot hold "/",
    // the mapping is one to one.
    strGroup.Replace("\\", "/");
    return strGroup;
}

bool CClassesRootFile::isInGroupTree(const wxString& strGroup, const wxString& strTop)
{
    if (sameName(strGroup, strTop))
        return true;
    // The "/" required after the prefix keeps "ab" out of the tree of "a", while "A/b" is inside
    // it.
    return strGroup.length() > strTop.length() && strGroup[strTop.length()] == '/' &&
           sameName(strGroup.Left(strTop.length()), strTop);
}

bool CClassesRootFile::hasKey(const wxString& strKeyPath) const
{
    if (!isValidKeyPath(strKeyPath))
        return false;
    const wxString strGroup = groupPathOf(strKeyPath);
    // Only group lines count here: a key exists when there is a section for it or for any key
    // below it.
    for (const CLine& line : m_lines) {
        if (line.m_eKind == ELineKind::eGroup && isInGroupTree(line.m_strGroup, strGroup))
            return true;
    }
    return false;
}

bool CClassesRootFile::getValue(const wxString& strKeyPath, wxString* pstrValue) const
{
    if (!pstrValue || !isValidKeyPath(strKeyPath))
        return false;
    const wxString strGroup = groupPathOf(strKeyPath);
    const CLine* pFound = nullptr;
    // The scan runs to the end so that the last occurrence wins, across repeated sections too.
    for (const CLine& line : m_lines) {
        if (line.m_eKind == ELineKind::eEntry && sameName(line.m_strGroup, strGroup) &&
            line.m_strName == kDefaultValueName)
            pFound = &line;
    }
    if (!pFound)
        return false;
    *pstrValue = pFound->m_strValue;
    return true;
}

bool CClassesRootFile::setValue(const wxString& strKeyPath, const wxString& strValue)
{
    if (!isValidKeyPath(strKeyPath))
        return false;
    const wxString strGroup = groupPathOf(strKeyPath);
    CLine entry;
    entry.m_eKind = ELineKind::eEntry;
    entry.m_strGroup = strGroup;
    entry.m_strName = kDefaultValueName;
    entry.m_strValue = strValue;
    entry.m_strText = wxString(kDefaultValueName) + "=" + escapeValue(strValue);

    // The value's last occurrence counts: that is the one to change.
    size_t nLastEntry = m_lines.size();
    size_t nLastGroup = m_lines.size();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const CLine& line = m_lines[i];
        if (line.m_eKind == ELineKind::eEntry && sameName(line.m_strGroup, strGroup) &&
            line.m_strName == kDefaultValueName)
            nLastEntry = i;
        if (line.m_eKind == ELineKind::eGroup && sameName(line.m_strGroup, strGroup))
            nLastGroup = i;
    }
    if (nLastEntry < m_lines.size()) {
        m_lines[nLastEntry] = std::move(entry);
        return true;
    }
    if (nLastGroup < m_lines.size()) {
        // After the last entry of the group's section.
        size_t nInsert = nLastGroup + 1;
        // The new entry goes after the section's last entry, or straight after its header when it
        // has none, so comments and blank lines that trail the section stay after it.
        for (size_t i = nLastGroup + 1; i < m_lines.size() && m_lines[i].m_eKind != ELineKind::eGroup; ++i) {
            if (m_lines[i].m_eKind == ELineKind::eEntry)
                nInsert = i + 1;
        }
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(nInsert), std::move(entry));
        return true;
    }
    // When the key has no section yet, a new one is appended at the end of the file, with its
    // header written through escapeKeyPath.
    CLine group;
    group.m_eKind = ELineKind::eGroup;
    group.m_strGroup = strGroup;
    group.m_strText = "[" + escapeKeyPath(strGroup) + "]";
    m_lines.push_back(std::move(group));
    m_lines.push_back(std::move(entry));
    return true;
}

bool CClassesRootFile::deleteKey(const wxString& strKeyPath)
{
    if (!isValidKeyPath(strKeyPath))
        return false;
    const wxString strTop = groupPathOf(strKeyPath);
    std::vector<CLine> kept;
    kept.reserve(m_lines.size());
    bool bInRemovedSection = false;
    for (CLine& line : m_lines) {
        // Each group line starts or ends a removal. Lines before the first group belong to no
        // group and are kept, as are sections outside the tree, while comments inside a removed
        // section go with it.
        if (line.m_eKind == ELineKind::eGroup)
            bInRemovedSection = isInGroupTree(line.m_strGroup, strTop);
        if (!bInRemovedSection)
            kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
    return true;
}

wxString CClassesRootFile::escapeKeyPath(const wxString& strGroupPath)
{
    wxString strOut;
    for (wxUniChar c : strGroupPath) {
        if (c < 0x80 && !isAsciiAlnum(c) && !wxString(kPlainNameCharacters).Contains(wxString(c)))
            strOut += '\\';
        strOut += c;
    }
    return strOut;
}

wxString CClassesRootFile::unescapeName(const wxString& strText)
{
    wxString strOut;
    for (auto it = strText.begin(); it != strText.end(); ++it) {
        // A lone backslash at the end is dropped.
        if (*it == '\\' && ++it == strText.end())
            break;
        strOut += *it;
    }
    return strOut;
}

wxString CClassesRootFile::escapeValue(const wxString& strValue)
{
    if (strValue.empty())
        return strValue;
    // Quotes keep blanks at the start.
    const bool bQuote = isBlank(strValue[0]) || strValue[0] == '"';
    wxString strOut;
    if (bQuote)
        strOut += '"';
    for (wxUniChar c : strValue) {
        switch (c.GetValue()) {
        case '\n': strOut += "\\n"; break;
        case '\r': strOut += "\\r"; break;
        case '\t': strOut += "\\t"; break;
        case '\\': strOut += "\\\\"; break;
        // A quote is escaped only inside quotes; an unquoted value keeps its quotes literally when
        // read back, so a"b is written as a"b.
        case '"': strOut += bQuote ? "\\\"" : "\""; break;
        default: strOut += c;
        }
    }
    if (bQuote)
        strOut += '"';
    return strOut;
}

wxString CClassesRootFile::unescapeValue(const wxString& strText)
{
    wxString strOut;
    if (strText.empty())
        return strOut;
    auto it = strText.begin();
    const bool bQuoted = *it == '"';
    if (bQuoted)
        ++it;
    for (; it != strText.end(); ++it) {
        if (*it == '\\') {
            if (++it == strText.end())
                break;
            switch ((*it).GetValue()) {
            case 'n': strOut += '\n'; break;
            case 'r': strOut += '\r'; break;
            case 't': strOut += '\t'; break;
            case '\\': strOut += '\\'; break;
            case '"': strOut += '"'; break;
            default: break;  // an unknown escape stands for nothing
            }
        } else if (*it != '"' || !bQuoted) {
            strOut += *it;
        }
        // A quote inside a quoted value (the closing one among them) is dropped.
    }
    return strOut;
}
