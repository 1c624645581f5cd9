// What the history of writes costs: the workbench's edit of an account's
// balance with its history against the same edit without it, taken in
// turns on the same account.

#include "bench/BenchSupport.h"
#include "core/AccountFields.h"
#include "platform/db/History.h"
#include "workbench/WorkbenchCore.h"

namespace th::bench {

void benchHistory(WorkbenchCore& core, Connection& c, int repeat, std::vector<Figure>& figures) {
    core.first();
    int turn = 0;
    const auto edit = [&](bool recorded) {
        c.history().setRecording(recorded);
        core.writeFields({{Field::Balance, QStringLiteral("%1.25").arg(1000 + ++turn % 2)}});
        if (!core.save())
            fprintf(stderr, "bench: the account edit failed\n");
        c.history().setRecording(true);
    };
    const Timing t = inTurns(
        repeat * 5, [&] { edit(true); }, [&] { edit(false); });
    figures.push_back({QStringLiteral("history: account edit (with / without)"), t, 1.3});
}

} // namespace th::bench
