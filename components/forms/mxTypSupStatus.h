#pragma once

#include <QString>
#include <functional>

// Where progress texts go once the control panel's status bar exists: the bar registers its
// progress text here (an empty text gives its message panel back). An empty function removes it.
using moxStatusTextSink = std::function<void(const QString& text)>;
void SetStatusBarSink(moxStatusTextSink sink);

// Long operations call this before and during their loops and with an empty text at the end.
// With a status bar registered, the text becomes its progress text. Without one, a non-empty text
// shows the "Please wait" window with that text and an empty text hides it; the window is
// repainted at once so the text shows while the caller keeps the thread busy. Raises nothing.
void ShowStatusMessage(const QString& text);
