#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>

#include "support/screenshot.h"

namespace keltora::test {

// Clicks the button labelled `label` in the next message box that opens, as the user would, and
// records the box's text in `text`; a box without such a button is rejected.
inline void answerNextMessageBox(const QString& label, QString* text)
{
    QTimer::singleShot(0, [label, text]() {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        *text = box->text();
        saveScreenshot(box, QStringLiteral("question_") + label.toLower() + QStringLiteral(".png"));
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == label) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        box->reject();
    });
}

} // namespace keltora::test
