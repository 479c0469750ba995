#pragma once

#include <QString>

class TMainDatabase;

// The changes made to an open sales credit, under the windows. Each call asks the user's right,
// is one transaction that re-reads the credit by its "Transaction Number" and stores the credit's
// totals (as of today) with its lines, and is done whole or, raising the database's text, not at
// all. A missing right raises before anything is read.

// How a catalog item or a template dragged from the picker lands on the credit's lines.
enum class TCreditDrop { CatalogBefore, CatalogAfter, CatalogOnLine, TemplateBefore, TemplateAfter };

class SalesCreditEdits final {
public:
    explicit SalesCreditEdits(TMainDatabase& module);

    // The stored totals from the lines ("Sales Credits" 2).
    void Recalculate(int credit);
    // Every line priced again from its template line or catalog item on the list, the credit's
    // "Price List" set to it ("Sales Credits" 2). A line whose source is gone stays as it is.
    void Reprice(int credit, int priceList);
    // The two lines exchange their places ("Sales Credits" 2).
    void MoveLine(int credit, int movedLine, int targetLine);
    // The item or template lands beside or on the line of that transaction number (0: the credit
    // has no lines; a drop on a line then appends). Answers the line current afterwards: the new
    // line, the refilled one, the first line of the template ("Sales Credits" 2).
    int Drop(int credit, TCreditDrop kind, int line, const QString& catalogShortName, int templateTransaction);
    void RemoveLine(int credit, int line);
    // The register row voided ("State" 1) and the credit with its lines out of the open table;
    // the lines' register copies stay ("Sales Credits" 3).
    void Void(int credit);

private:
    TMainDatabase& m_module;
};

// The questions the windows ask first.
QString VoidCreditQuestion(int creditNumber);
QString RemoveCreditLineQuestion(const QString& title);
// "Sales Credits" at the level, else raises the message naming what is refused.
void RequireCreditRight(int level, const QString& what);
