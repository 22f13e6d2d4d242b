#pragma once
// A studio session without a window on a source file, as the studio opens one: the file
// watched, the run on a virtual clock, the session over both. Throws std::runtime_error when
// the source does not compile.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "playback/demo_run.h"
#include "studio/edit_session.h"

namespace zf::test {

struct SessionOnFile {
    std::unique_ptr<DemoRun> run;
    std::unique_ptr<EditSession> session;

    explicit SessionOnFile(const std::string& path)
    {
        LiveProject live(path);
        std::optional<ProjectFile> first = live.poll();
        if (!first)
            throw std::runtime_error(live.error());
        run = std::make_unique<DemoRun>(RunInputs{std::move(*first), nullptr, "", AudioStream::Clock::Virtual},
                                        DemoSettings{});
        session = std::make_unique<EditSession>(*run, std::move(live), std::nullopt);
    }
};

} // namespace zf::test
