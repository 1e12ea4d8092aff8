#pragma once
// A SkedRecorder for tests: every start and stop recorded in order; a start
// is refused while refuse is set.

#include "scanning/SkedsModel.h"

#include <string>
#include <vector>

namespace talvoro::test {

class FakeSkedRecorder : public SkedRecorder {
public:
    bool StartRecording(bool squelchOnly) override
    {
        calls.push_back(squelchOnly ? "start sql" : "start");
        return !refuse;
    }
    void StopRecording() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
    bool refuse = false;
};

} // namespace talvoro::test
