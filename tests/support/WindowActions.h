#pragma once

#include <QAction>
#include <QObject>
#include <QString>

namespace quotarium {

// Tests reach the items of the built menus by their object names, as a user's script would; the
// window's own code holds them through typed handles.
inline QAction* ActionNamed(const QObject& owner, const QString& name) {
    return owner.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

} // namespace quotarium
