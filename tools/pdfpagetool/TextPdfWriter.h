// Writes a plain text PDF (Helvetica, 46 lines a page) for the PDF
// import's tests and benchmark: each page starts with the word "pageN",
// the lines run on through a fixed list of words, every seventh line ends
// in "hyphen-", and every twelfth is followed by a paragraph gap.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Wraps text as a PDF literal string, with a backslash before each parenthesis and backslash so
// none ends the string or starts an escape; other bytes pass unchanged, so a(b) becomes (a\(b\)).
inline std::string textPdfString(const std::string& strText)
{
    std::string out = "(";
    for (char ch : strText) {
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + ")";
}

// Builds the whole file in memory, each object numbered by its place in the list plus one, then
// writes it; false when the file cannot be opened, written or closed.
inline bool writeTextPdf(const std::string& strPath, int nPages)
{
    static const char* const kWords[] = {
        "reading", "quickly", "is", "a", "skill", "that", "grows", "with", "practice", "and",
        "attention", "the", "eye", "moves", "across", "each", "line", "of", "printed", "text",
        "comprehension", "remains", "important", "while", "speed", "increases", "over", "several", "weeks",
        "training"};
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("");  // the page tree, once the kids are known
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string strKids;
    unsigned int uiWord = 0;
    // uiWord is never reset, so the word cycle runs on from one page into the next.
    for (int nPage = 0; nPage < nPages; ++nPage) {
        // Helvetica at 10 points, leading 12, first baseline at 72,740; 46 lines and three gaps
        // end at 740 - 48*12 = 164, inside the page.
        std::string strContent = "BT /F1 10 Tf 12 TL 72 740 Td\n";
        for (int nLine = 0; nLine < 46; ++nLine) {
            std::string strLine = nLine == 0 ? "page" + std::to_string(nPage + 1) + " " : std::string();
            // Words are added until the line reaches 70 characters, so the last word may carry it
            // past 70.
            while (strLine.size() < 70)
                strLine += std::string(kWords[uiWord++ % (sizeof kWords / sizeof kWords[0])]) + " ";
            if (nLine % 7 == 3)
                strLine += "hyphen-";
            strContent += textPdfString(strLine) + " Tj T*\n";
            if (nLine % 12 == 11)
                strContent += "T*\n";
        }
        strContent += "ET";
        // Taken before the page is pushed: after the three fixed objects the first page is object
        // 4 and its content object 5.
        const size_t nContentObject = objects.size() + 2;
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(nContentObject) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
        // objects.size() now equals the page's own object number.
        strKids += std::to_string(objects.size()) + " 0 R ";
        objects.push_back("<< /Length " + std::to_string(strContent.size()) + " >>\nstream\n" + strContent +
                          "\nendstream");
    }
    // Written last, as it needs every page's number.
    objects[1] = "<< /Type /Pages /Kids [" + strKids + "] /Count " + std::to_string(nPages) + " >>";

    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    // Offsets count from the file's first byte, the header included.
    for (size_t n = 0; n < objects.size(); ++n) {
        offsets.push_back(out.size());
        out += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const size_t nXref = out.size();
    // Object 0 is the head of the free list; the count and /Size include it.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t nOffset : offsets) {
        char szEntry[32];
        // Each entry is exactly 20 bytes: ten-digit offset, generation, n, a blank and a newline.
        std::snprintf(szEntry, sizeof szEntry, "%010zu 00000 n \n", nOffset);
        out += szEntry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(nXref) + "\n%%EOF\n";
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bWritten = std::fwrite(out.data(), 1, out.size(), pFile) == out.size();
    // fclose runs even after a short write, so the file is closed on both paths.
    return std::fclose(pFile) == 0 && bWritten;
}
