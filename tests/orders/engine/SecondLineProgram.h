#pragma once

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTypSupUser.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velDetailLineRegister.h"
#include "platform/db/Aliases.h"
#include "platform/db/Field.h"
#include "tests/support/ForkedProcess.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace vtest {

// The commands a test adds to the second program: the words of one line in, the answer out.
using LineProgramCommand = std::function<std::string(TMainDatabase& module, const QStringList& words)>;

// A second copy of the program on the site in directory (its alias file, written by the fixture,
// names the storage), with the detail-line register installed. Answers each command with one line,
// "ok" or the error's text: "open" (as ALICE), "append <order> <transaction number> <title>" (a
// line after the order's last, committed at once), "close", and the test's own commands.
inline std::unique_ptr<ForkedProcess> StartSecondLineProgram(const QString& directory, LineProgramCommand command)
{
    return std::make_unique<ForkedProcess>([directory, command](ForkedProcess::Channel& channel) {
        std::unique_ptr<TMainDatabase> module;
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
            std::string answer = "ok";
            try {
                if (words[0] == QLatin1String("open")) {
                    SetCurrentUserName(QStringLiteral("ALICE"));
                    const vdb::AliasFile aliases(directory + QStringLiteral("/aliases.ini"));
                    module = std::make_unique<TMainDatabase>(aliases, QStringList{});
                    InstallDetailLineRegister(*module);
                } else if (words[0] == QLatin1String("append")) {
                    vdb::Table lines(module->db(), QStringLiteral("DetailLines.DB"));
                    lines.Open();
                    lines.SetRange({words[1].toInt()}, {words[1].toInt()});
                    lines.Last();
                    const qint64 last =
                        lines.IsEmpty() ? 0 : lines.FieldByName(QStringLiteral("Sequence Number")).AsInteger();
                    lines.Append();
                    lines.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(words[2].toInt());
                    lines.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(words[1].toInt());
                    lines.FieldByName(QStringLiteral("Sequence Number"))
                        .SetAsVariant(last + moxOrderedTable::LineSpacing);
                    lines.FieldByName(QStringLiteral("Title")).SetAsString(words[3]);
                    lines.Post();
                } else if (words[0] == QLatin1String("close")) {
                    module.reset();
                } else {
                    answer = command(*module, words);
                }
            } catch (const std::exception& error) {
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

} // namespace vtest
