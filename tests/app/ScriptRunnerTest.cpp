// Which commands run between which frames, and when the script ends the run: the part both
// drivers share, seen through a driver whose waits count frames of one second.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ScriptRunner.h"
#include "platform/input/Input.h"

namespace {

class FrameCountingRunner : public app::ScriptRunner {
public:
    FrameCountingRunner(const app::AutomationScript* script, bool endsWithScript, bool pictureNextFrame)
        : ScriptRunner(script, endsWithScript), pictureNextFrame_(pictureNextFrame) {}

    // What each frame's commands asked of the driver, then "| reason" when they end the run.
    std::vector<std::string> run(int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            asked_.clear();
            // The commands run first, so the key check below sees a press made in this same frame.
            // endFrame() then clears that press: W is never released, yet it shows in one frame
            // only.
            const std::optional<app::StopReason> stop = runCommands();
            if (platform::Input::getKeyDown(platform::Key::W)) asked_ += "W ";
            if (stop) asked_ += "| " + std::string(app::stopReasonName(*stop));
            seen.push_back(asked_);
            platform::Input::endFrame();
            if (stop) break;
            // Counted down after the frame's commands, so a wait of 2 begun in frame 0 leaves 1,
            // frame 1 stays empty, and frame 2 runs the next command.
            if (framesLeft_ > 0) --framesLeft_;
        }
        return seen;
    }

protected:
    bool waiting() const override { return framesLeft_ > 0; }
    void startWait(double seconds) override {
        framesLeft_ = app::framesForWait(seconds, 1.0);
        asked_ += "wait ";
    }
    bool takeScreenshot(const std::string& file) override {
        asked_ += "shot " + file + " ";
        // True means the picture will show the next frame, so the runner must hold the following
        // lines until then; false lets them run on in the same call.
        return pictureNextFrame_;
    }

private:
    bool pictureNextFrame_;
    long framesLeft_ = 0;
    std::string asked_;
};

struct Case {
    const char* what;
    const char* script;  // nullptr: no script at all
    bool endsWithScript;
    bool pictureNextFrame;
    // One exact string per frame, trailing spaces included. The list is shorter than the frames
    // asked for when the script ends the run, as the ending frame is recorded before the loop
    // breaks.
    std::vector<std::string> frames;
};

const Case kCases[] = {
    {"a skipped picture lets the next lines run at once",
     "screenshot a.png\nkey down W\nwait 1\nquit\n", true, false, {"shot a.png wait W ", "| script"}},
    {"a picture of the next frame holds the next lines back for it",
     "screenshot a.png\nkey down W\nwait 1\nquit\n", true, true, {"shot a.png ", "wait W ", "| script"}},
    {"a wait of two frames", "wait 2\n", true, false, {"wait ", "", "| end of script"}},
    {"with --max-seconds the game goes on after the last line", "wait 1\n", false, false, {"wait ", "", "", ""}},
    {"a script without waits ends before the first frame", "key down W\n", true, false, {"W | end of script"}},
    {"nothing after quit runs", "quit\nwait 1\nkey down W\n", true, false, {"| script"}},
    {"no script never ends the run", nullptr, true, false, {"", "", "", ""}},
};

TEST(ScriptRunner, CommandsRunBetweenFramesUntilTheScriptEndsTheRun) {
    for (const Case& c : kCases) {
        platform::Input::reset();
        // The runner gets a pointer into this optional, so it is declared first and outlives the
        // runner.
        std::optional<app::AutomationScript> script;
        if (c.script) script = app::AutomationScript::parse(c.script, "runner.txt");
        FrameCountingRunner runner(script ? &*script : nullptr, c.endsWithScript, c.pictureNextFrame);
        // The longest script that ends does so in its third frame, so four entries without a
        // reason show a run that goes on.
        EXPECT_EQ(runner.run(4), c.frames) << c.what;
    }
    platform::Input::reset();
}

}  // namespace
