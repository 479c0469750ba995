#pragma once

#include <QString>
#include <stdexcept>

namespace vsheet {

// What a user can meet: a bad formula, a locked cell, a damaged or oversized workbook.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace vsheet
