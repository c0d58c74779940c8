#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace live {

// The private folder one MAME and this program talk through: made fresh for each start with only the
// user's own access, so no other local user can read or drive it, and removed with the object.
class Channel {
public:
    // A new folder under the first usable of `bases` (each must be an existing folder); null with *error
    // when none takes one.
    static std::unique_ptr<Channel> open(const QStringList &bases, QString *error);
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    QString folder() const { return m_folder; }
    // Puts the request whole: the script never sees half of it. False with *error when it cannot be written.
    bool putRequest(const QByteArray &line, QString *error);
    bool hasRequest() const;
    // Takes back a request the script has not taken yet; one it took is answered late, if ever.
    void withdrawRequest();
    // Takes the reply or hello file out of the folder; false when there is none. One larger than a report
    // can be is left unread and removed.
    bool take(const QString &name, QByteArray *data);

private:
    explicit Channel(const QString &folder) : m_folder(folder) {}
    QString m_folder;
};

// Where channels go: the user's runtime folder when it is private, then the program's temp folder.
QStringList channelBases(const QString &runtimeFolder, const QString &programFolder);

} // namespace live
