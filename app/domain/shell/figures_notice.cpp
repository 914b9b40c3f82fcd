#include "domain/shell/figures_notice.h"

#include <QPointer>

namespace {

// The notice of the application: the last one made that still lives.
QPointer<FiguresNotice>& applicationNotice() {
    static QPointer<FiguresNotice> notice;
    return notice;
}

}  // namespace

FiguresNotice::FiguresNotice(QObject* parent) : QObject(parent) { applicationNotice() = this; }

FiguresNotice::~FiguresNotice() {
    if (applicationNotice() == this) applicationNotice() = nullptr;
}

void FiguresNotice::tell(Figures touched) {
    if (touched && applicationNotice()) emit applicationNotice()->figuresChanged(touched);
}
