// A reading run through the real engine on the real clock into the turbo
// view, timed at the moments the view has painted each word and each
// blank (just before it lets the engine go on). Compares how long each
// word was visible with the display time the timing table computes, and
// the whole run with the sum of the computed durations. Shared by the
// window test (generous bounds) and the timing benchmark (the targets).
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "TurboTestFrame.h"
#include "flashcore/TurboWordCalcs.h"

namespace turbotiming {

using CClock = std::chrono::steady_clock;

struct CTimedWord {
    std::string m_strText;
    char m_cNext;  // ' ', '\n', or NUL after the last word
};

struct CFigures {
    size_t m_nWords = 0;
    double m_dMedian = 0.0;  // |visible - computed| display time, ms
    double m_dP99 = 0.0;
    double m_dMax = 0.0;
    double m_dSignedMedian = 0.0;  // visible - computed, ms: late is positive
    double m_dActualMillisecs = 0.0;
    double m_dComputedMillisecs = 0.0;
    double m_dDriftPercent = 0.0;  // (actual - computed) / computed
    std::string m_strError;        // empty when the run could be measured
    uint64_t m_nUnpainted = 0;     // answers given before their paint came
};

// Ordinary prose: words of 1 to 13 letters, full stops now and then, a
// paragraph every 40 words.
inline std::vector<CTimedWord> makeText(size_t nWords)
{
    static const char* const kWords[] = {"the",  "reader", "sees",    "one",      "word",    "at",
                                         "a",    "time",   "and",     "thought",  "moves",   "quickly",
                                         "long", "speed",  "through", "sentence", "without", "pause"};
    std::vector<CTimedWord> words;
    unsigned nState = 2024;
    for (size_t i = 0; i < nWords; ++i) {
        nState = nState * 1103515245u + 12345u;
        std::string strWord = kWords[(nState >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
        if (i % 9 == 8)
            strWord += ".";
        const char cNext = i + 1 == nWords ? '\0' : (i % 40 == 39 ? '\n' : ' ');
        words.push_back({strWord, cNext});
    }
    return words;
}

// The document of the words, appended to the model.
inline void appendText(CDataManager& dataManager, const std::vector<CTimedWord>& words)
{
    for (const CTimedWord& word : words) {
        dataManager.addData(new CDITWord(wxString::FromUTF8(word.m_strText)));
        if (word.m_cNext == ' ')
            dataManager.addData(new CDITSpace);
        else if (word.m_cNext == '\n')
            dataManager.addData(new CDITNewline);
    }
}

inline double percentile(std::vector<double> values, double dFraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t nIndex = std::min(values.size() - 1, static_cast<size_t>(dFraction * (values.size() - 1) + 0.5));
    return values[nIndex];
}

inline double millisecs(CClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Reads the whole document at the speed and measures it. The frame's view
// must be initialised and the engine started with the view as target;
// the model holds the words. nGuardSeconds ends a run that hangs.
inline CFigures run(CTurboTestFrame& frame, CDataManager& dataManager, CTurboManager& manager,
                    const std::vector<CTimedWord>& words, unsigned uiSpeed, int nGuardSeconds)
{
    struct CPainted {
        bool m_bWord;
        CClock::time_point m_tPainted;
        uint64_t m_nTicket;
    };
    std::vector<CPainted> painted;
    painted.reserve(2 * words.size());
    CTurboViewPanel* pView = frame.view();
    pView->setRenderedObserver([&](const CTurboCommandEvent& event) {
        if (event.GetEventType() == EVT_TURBO_COMMAND_WORD_MSG)
            painted.push_back({!event.m_strVal.empty(), CClock::now(), event.m_nRenderedTicket});
    });
    manager.setTargetSpeed(uiSpeed);
    const size_t nStopsBefore = frame.countOf(EVT_TURBO_COMMAND_STOP_MSG);
    frame.startTurboReading(dataManager.getDataHeadNode());
    const bool bDone = guitest::waitFor([&] { return frame.countOf(EVT_TURBO_COMMAND_STOP_MSG) > nStopsBefore; },
                                        nGuardSeconds * 1000);
    pView->setRenderedObserver(nullptr);

    CFigures figures;
    figures.m_nWords = words.size();
    figures.m_nUnpainted = pView->getUnpaintedSignalCount();
    if (!bDone) {
        figures.m_strError = "the run did not end";
        return figures;
    }
    for (size_t i = 1; i < painted.size(); ++i) {
        if (painted[i].m_nTicket == painted[i - 1].m_nTicket) {
            figures.m_strError = "one event was answered twice, at " + std::to_string(i);
            return figures;
        }
    }
    if (painted.size() != 2 * words.size()) {
        size_t nWordsPainted = 0;
        std::string strTurns;
        for (const CPainted& p : painted) {
            nWordsPainted += p.m_bWord;
            strTurns += p.m_bWord ? 'W' : 'b';
        }
        figures.m_strError = "expected " + std::to_string(2 * words.size()) + " painted word events, got " +
                             std::to_string(painted.size()) + " (" + std::to_string(nWordsPainted) +
                             " words): " + strTurns;
        return figures;
    }
    for (size_t i = 0; i < painted.size(); ++i) {
        if (painted[i].m_bWord != (i % 2 == 0)) {
            figures.m_strError = "words and blanks out of turn at " + std::to_string(i);
            return figures;
        }
    }

    // The durations the engine should keep: the same calculations in the
    // same order, with the speed ramp after the start.
    CTurboWordCalcs calcs;
    unsigned uiRamp = CTurboManager::kRampStartSpeed;
    std::vector<double> errors;
    std::vector<double> signedErrors;
    double dComputed = 0.0;
    for (size_t i = 0; i < words.size(); ++i) {
        const int nSpeed = static_cast<int>(std::min(uiRamp, uiSpeed));
        uiRamp = std::min(uiRamp + CTurboManager::kRampIncrement, uiSpeed);
        const int nDisplay = std::max(calcs.calcWordDisplayTime(words[i].m_strText.c_str(), nSpeed), 0);
        const int nInterWord =
            std::max(calcs.calcInterWordDelayTime(words[i].m_strText.c_str(), words[i].m_cNext, nSpeed), 0);
        const double dVisible = millisecs(painted[2 * i + 1].m_tPainted - painted[2 * i].m_tPainted);
        errors.push_back(std::fabs(dVisible - nDisplay));
        signedErrors.push_back(dVisible - nDisplay);
        dComputed += nDisplay + (i + 1 < words.size() ? nInterWord : 0);
    }
    figures.m_dMedian = percentile(errors, 0.5);
    figures.m_dP99 = percentile(errors, 0.99);
    figures.m_dMax = percentile(errors, 1.0);
    figures.m_dSignedMedian = percentile(signedErrors, 0.5);
    figures.m_dActualMillisecs = millisecs(painted.back().m_tPainted - painted.front().m_tPainted);
    figures.m_dComputedMillisecs = dComputed;
    figures.m_dDriftPercent = (figures.m_dActualMillisecs - dComputed) / dComputed * 100.0;
    return figures;
}

}  // namespace turbotiming
