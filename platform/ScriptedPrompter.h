#pragma once
// A Prompter for tests: records every message box and answers from a queue
// (IDOK when the queue is empty).

#include "platform/Prompter.h"

#include <deque>
#include <string>
#include <vector>

namespace talvoro {

class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        std::string text;
        unsigned flags;
        unsigned helpId;
        std::string caption = {}; // empty: the program's name
    };

    int messageBox(const std::string& text, unsigned flags, unsigned helpId) override
    {
        shown.push_back({text, flags, helpId});
        if (answers.empty())
            return IDOK;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    int messageBoxWithCaption(const std::string& text, const std::string& caption, unsigned flags,
                              unsigned helpId) override
    {
        const int answer = messageBox(text, flags, helpId);
        shown.back().caption = caption;
        return answer;
    }

    std::deque<int> answers;
    std::vector<Shown> shown;
};

} // namespace talvoro
