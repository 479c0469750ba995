#pragma once

#include <QStringView>

namespace vsheet {

// 1 to 31 characters, none of them a control character or one of [ ] : * ? / \ ' !
bool IsValidSheetName(QStringView name);

} // namespace vsheet
