#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamAttributes>

namespace host {

// The program's small XML files: the text of each direct child of the root element, by tag; the first
// child of a tag counts; the root's name and the children's order are not examined. False with
// "line N: reason" when the document is not well-formed.
// rootName and attributes (of the same children), when given, receive the root's name and each child's
// attributes.
bool readRootChildren(const QByteArray &data, QHash<QString, QString> *children, QString *error,
                      QString *rootName = nullptr, QHash<QString, QXmlStreamAttributes> *attributes = nullptr);

} // namespace host
