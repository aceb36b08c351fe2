// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/system/qt/HelpFile.h"

#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QTemporaryDir>

namespace platform {

// The help engine keeps its registrations in a collection file; a private one per run leaves
// nothing behind and never sees a stale registration of an older help file.
struct HelpFile::Collection {
    QTemporaryDir directory;
    [[nodiscard]] QString file() const { return directory.filePath(QStringLiteral("help.qhc")); }
};

namespace {
QList<HelpTopic> Topics(const QList<QHelpLink>& links) {
    QList<HelpTopic> topics;
    for (const QHelpLink& link : links) {
        topics.append({link.title, link.url});
    }
    return topics;
}
}  // namespace

QString ContextIdentifier(int contextNumber) { return QStringLiteral("context.%1").arg(contextNumber); }

HelpFile::HelpFile(const QString& path) : path_(QFileInfo(path).absoluteFilePath()) {
    const QFileInfo info(path_);
    if (!info.isFile()) {
        state_ = State::Missing;
        return;
    }
    collection_ = std::make_unique<Collection>();
    if (!collection_->directory.isValid()) {
        state_ = State::Unreadable;
        problem_ = collection_->directory.errorString();
        return;
    }
    engine_ = std::make_unique<QHelpEngine>(collection_->file());
    engine_->setReadOnly(false);
    engine_->setUsesFilterEngine(true);
    if (!engine_->setupData() || !engine_->registerDocumentation(path_)) {
        state_ = State::Unreadable;
        problem_ = engine_->error();
        engine_.reset();
        return;
    }
    state_ = State::Open;
}

HelpFile::~HelpFile() = default;

QList<HelpTopic> HelpFile::TopicsForContext(int contextNumber) const {
    return engine_ ? Topics(engine_->documentsForIdentifier(ContextIdentifier(contextNumber), QString()))
                   : QList<HelpTopic>();
}

QList<HelpTopic> HelpFile::TopicsForKeyword(const QString& keyword) const {
    return engine_ ? Topics(engine_->documentsForKeyword(keyword, QString())) : QList<HelpTopic>();
}

QByteArray HelpFile::PageData(const QUrl& url) const { return engine_ ? engine_->fileData(url) : QByteArray(); }

}  // namespace platform
