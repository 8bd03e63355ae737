// The tests' own small XML reader on expat: a whole document as a tree of
// elements with their attributes and text, for checking the e-mail files
// the add-in writes as any standard reader sees them.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CXmlTestElement {
    std::string m_strName;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    // All character data directly inside the element, UTF-8.
    std::string m_strText;
    std::vector<CXmlTestElement> m_children;

    // The first child of that name, or NULL.
    const CXmlTestElement* child(const std::string& strName) const;
    std::vector<std::string> childNames() const;
};

struct CXmlTestDocument {
    bool m_bOk = false;
    std::string m_strError;
    std::string m_strVersion;   // of the XML declaration
    std::string m_strEncoding;  // of the XML declaration
    CXmlTestElement m_root;
};

CXmlTestDocument parseXmlForTest(const std::string& bytes);

// The structure every e-mail file must have: no attributes, value elements
// holding only text, other elements only elements (and blanks between).
// Empty when it holds; otherwise what is wrong.
std::string checkMailXmlStructure(const CXmlTestElement& element);
