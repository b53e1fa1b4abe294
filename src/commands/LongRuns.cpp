/*
 * Keeps the runs as a stack: each scope pushes its kind when built and pops one when destroyed, so
 * scopes must end in the reverse order of their start.
 */
#include "commands/LongRuns.h"

#include <algorithm>

namespace quotarium {

LongRuns::Scope::Scope(LongRuns* runs, Kind kind)
    : runs_(runs) {
    if (runs_)
        runs_->running_.push_back(kind);
}

LongRuns::Scope::~Scope() {
    if (!runs_)
        return;
    runs_->running_.pop_back();
    // A stop request outlives an inner run, so the outer one still sees it; it is cleared before
    // the signal goes out.
    if (runs_->running_.empty()) {
        runs_->stop_ = false;
        emit runs_->allEnded();
    }
}

bool LongRuns::canStop() const {
    // One rebuild anywhere in the stack forbids stopping; an empty stack gives true.
    return std::none_of(running_.begin(), running_.end(),
                        [](Kind kind) { return kind == Kind::SourceListRebuild; });
}

QString LongRuns::WorkOf(Kind kind) {
    switch (kind) {
    case Kind::Restore:
        return QStringLiteral("이전 버전 자료를 가져오는 작업");
    case Kind::TextImport:
        return QStringLiteral("텍스트 파일의 인용구를 추가하는 작업");
    case Kind::SourceListRebuild:
        break;
    }
    return QStringLiteral("출처 목록을 다시 만드는 작업");
}

} // namespace quotarium
