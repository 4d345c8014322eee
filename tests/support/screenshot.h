#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>

namespace keltora::test {

// Saves what the widget shows as `name` in the folder KELTORA_SCREENSHOT_DIR names, for a person
// to look at; nothing without it.
inline void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("KELTORA_SCREENSHOT_DIR");
    if (folder.isEmpty() || !widget)
        return;
    // Children added a moment ago are shown by a queued call: let it run first.
    QCoreApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + name);
}

} // namespace keltora::test
