/*
 * Builds a link to the run, uses it for one fetch and drops it on return.
 */
#include "shell/editor_keys.h"

#include "playback/sync_link.h"

namespace zf {

void fetchEditorKeys(DemoRun& run, const CommandLine& options)
{
    if (!options.sync)
        return;
    SyncLink link(run, *options.sync);
    link.fetchOnce();
}

} // namespace zf
