#include "main/mapscreen/help_mark.h"

#include <QToolTip>

namespace qor_app {

HelpMark::HelpMark(const QString& id, QWidget* parent) : QToolButton(parent) {
    setObjectName(id);
    setText(QStringLiteral("?"));
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] {
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), help_, this);
    });
}

void HelpMark::setHelp(const QString& text) {
    help_ = text;
    setToolTip(text);
    setAccessibleDescription(text);
}

}  // namespace qor_app
