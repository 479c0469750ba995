#pragma once

#include "platform/sheet/Value.h"

#include <QStringView>
#include <vector>

namespace vsheet {

class Evaluator;
struct Expr;

struct FunctionDef {
    QStringView name;
    int minArgs;
    int maxArgs;
    // Gets the argument expressions unevaluated, so IF evaluates only the branch it takes.
    Value (*call)(Evaluator& evaluator, const std::vector<Expr>& args);
};

// The built-in functions; nullptr for any other name (letter case ignored).
const FunctionDef* FindFunction(QStringView name);

} // namespace vsheet
