// The reader's answer to one question: the answer buttons that were
// selected when the page was left.
#pragma once

#include <wx/dynarray.h>

class CAnswerResult {
public:
    CAnswerResult() = default;

    // Forgets the answer (nothing selected).
    void zeroInit() { m_arrSelected.Clear(); }

    // Replaces the contents of arr with the stored 0-based answer indexes,
    // in the order they were set.
    void getSelectedAnswerIndexes(wxArrayInt& arr) const { arr = m_arrSelected; }
    void setSelectedAnswerIndexes(const wxArrayInt& arr) { m_arrSelected = arr; }

    bool hasAnswer() const { return !m_arrSelected.IsEmpty(); }

private:
    wxArrayInt m_arrSelected;
};
