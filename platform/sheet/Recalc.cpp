/*
 * Recalculates the formulas of a workbook so that each is computed after the formulas it refers
 * to. Run collects all formula cells as nodes and then starts a depth-first walk from every node
 * still waiting. Collection must be complete before the first walk, since the walk finds nodes
 * through m_index and holds references into m_nodes, which must not grow by then. Searching for
 * references and evaluating draw on the same step budget.
 */
#include "platform/sheet/Recalc.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/Workbook.h"

namespace vsheet {

Recalculation::Recalculation(Workbook& book) : m_book(book), m_budget(limits::MaxRecalcSteps)
{
}

void Recalculation::Run(Workbook& book)
{
    Recalculation run(book);
    run.Collect();
    try {
        for (size_t i = 0; i < run.m_nodes.size(); ++i) {
            if (run.m_nodes[i].state == State::Waiting)
                run.Walk(int(i));
        }
    } catch (const StepLimitReached&) {
        // Results finished before the limit was reached are kept; nodes still waiting or on the
        // stack get the error.
        for (Node& node : run.m_nodes) {
            if (node.state != State::Done)
                node.cell->result = Value::Error(ErrorCode::Calc);
        }
    }
}

void Recalculation::Collect()
{
    for (int s = 0; s < m_book.SheetCount(); ++s) {
        Sheet& sheet = m_book.SheetAt(s);
        for (auto& [key, cell] : sheet.m_cells) {
            if (cell.content.kind != CellKind::Formula)
                continue;
            // The index is taken before the push, so it equals the position the node is about to
            // get.
            m_index.emplace(&cell, int(m_nodes.size()));
            Node node;
            node.sheet = &sheet;
            node.cell = &cell;
            m_nodes.push_back(std::move(node));
        }
    }
}

void Recalculation::AddIfFormula(const Cell& cell, std::vector<int>& out) const
{
    if (cell.content.kind == CellKind::Formula)
        out.push_back(m_index.at(&cell));
}

void Recalculation::FindPrecedents(const Expr& e, const Sheet& own, std::vector<int>& out)
{
    if (e.kind == Expr::Kind::Ref || e.kind == Expr::Kind::Range) {
        const Sheet* sheet = e.sheet.isEmpty() ? &own : m_book.FindSheet(e.sheet);
        if (!sheet)
            return;
        if (e.kind == Expr::Kind::Ref) {
            m_budget.Spend(1);
            if (const Cell* cell = sheet->FindCell(e.first.cell))
                AddIfFormula(*cell, out);
            return;
        }
        const qint64 lookups = sheet->ForEachCell(Range(e.first.cell, e.last.cell), [&](CellRef, const Cell& cell) {
            m_budget.Spend(1);
            AddIfFormula(cell, out);
            return true;
        });
        // The search itself is charged besides the cells found, so a large range with few stored
        // cells still uses up budget.
        m_budget.Spend(lookups);
        return;
    }
    // All child expressions are followed, whether or not evaluation will need them, so a circle
    // counts even if it runs through a part that would not be evaluated.
    for (const Expr& child : e.children)
        FindPrecedents(child, own, out);
}

void Recalculation::Walk(int start)
{
    std::vector<int> stack;
    const auto push = [&](int index) {
        Node& node = m_nodes[size_t(index)];
        node.state = State::OnStack;
        node.stackPos = stack.size();
        stack.push_back(index);
        FindPrecedents(node.cell->content.formula->Root(), *node.sheet, node.precedents);
    };
    push(start);
    while (!stack.empty()) {
        // This reference points into m_nodes, not into the stack, so it survives the push below.
        Node& top = m_nodes[size_t(stack.back())];
        if (top.next < top.precedents.size()) {
            Node& precedent = m_nodes[size_t(top.precedents[top.next++])];
            if (precedent.state == State::Waiting) {
                push(int(&precedent - m_nodes.data()));
            } else if (precedent.state == State::OnStack) {
                // Every cell from the precedent up to the top reads the next one: a circle.
                const size_t from = precedent.stackPos;
                // With A, B, C, D on the stack and D reading B, from is 1: B, C and D get the
                // error and leave the stack. A stays and is computed later from B's error.
                for (size_t k = from; k < stack.size(); ++k) {
                    Node& member = m_nodes[size_t(stack[k])];
                    member.cell->result = Value::Error(ErrorCode::Circular);
                    member.state = State::Done;
                    member.precedents = {};
                }
                stack.resize(from);
            }
            continue;
        }
        // All precedents are done by now, so evaluation reads only finished results.
        Compute(top);
        stack.pop_back();
    }
}

void Recalculation::Compute(Node& node)
{
    Evaluator evaluator(m_book, *node.sheet, m_budget);
    Value result = evaluator.Evaluate(node.cell->content.formula->Root());
    // A formula that reads an empty cell shows 0.
    node.cell->result = result.Kind() == ValueKind::Empty ? Value::Number(0) : std::move(result);
    // Set only after evaluation, so a cell whose evaluation runs into the step limit still counts
    // as not computed.
    node.state = State::Done;
    node.precedents = {};
}

} // namespace vsheet
