#pragma once

#include "platform/sheet/Evaluator.h"

#include <unordered_map>
#include <vector>

namespace vsheet {

class Sheet;
class Workbook;
struct Cell;

// One recalculation of every formula of a workbook, each cell after the formula cells it reads.
// The walk over the references keeps its own stack, so a long chain of cells needs no deep
// recursion. The cells of a circular reference get #CIRC!; when the work limit is reached, the
// cells not yet computed get #CALC!.
class Recalculation final {
public:
    static void Run(Workbook& book);

private:
    enum class State : quint8 { Waiting, OnStack, Done };
    struct Node {
        const Sheet* sheet = nullptr;
        Cell* cell = nullptr;
        std::vector<int> precedents; // formula cells it reads
        size_t next = 0;             // the next precedent to look at
        size_t stackPos = 0;
        State state = State::Waiting;
    };

    explicit Recalculation(Workbook& book);
    void Collect();
    void Walk(int start);
    void FindPrecedents(const Expr& e, const Sheet& own, std::vector<int>& out);
    void AddIfFormula(const Cell& cell, std::vector<int>& out) const;
    void Compute(Node& node);

    Workbook& m_book;
    StepBudget m_budget;
    std::vector<Node> m_nodes;
    std::unordered_map<const Cell*, int> m_index;
};

} // namespace vsheet
