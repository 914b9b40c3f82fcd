/*
 * Shows the duplicates page and its dialogs with four invented groups of identical files.
 * scanResult() builds the groups, withGroups() adds a current group and some marked copies, and
 * page() puts the state on a new page. The dialogs are built from the same sample paths and sizes,
 * and several scenarios pick groups by index, so the order of the groups is part of the fixture.
 * No disk is searched and nothing is removed.
 */
#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "domain/storage/removal_notice.h"
#include "gallery/gallery_registry.h"
#include "l10n/format_bytes.h"
#include "shell/bridge_clients.h"
#include "ui/pages/storage/duplicate_dialogs.h"
#include "ui/pages/storage/duplicates_page.h"
#include "ui/pages/storage/storage_page_parts.h"

namespace {

const QSize kPageSize(1180, 900);
const QSize kNarrowPageSize(780, 1300);

// Services that reach no bridge: the pictures show states, they run nothing.
struct GalleryServices {
    // clients is built from journal and exclusions, and journal from settings, so these members
    // must stay declared in this order.
    AppSettingsService settings;
    ActivityLogService journal{settings};
    ExclusionService exclusions;
    BridgeClients clients{journal, exclusions, [] { return QStringList(); }};
};

GalleryServices& services() {
    static GalleryServices instance;
    return instance;
}

qint64 day(int number) { return QDateTime(QDate(2026, 2, number), QTime(9, 7)).toMSecsSinceEpoch(); }

// paths, itemIds and modifiedAtMs run in parallel: entry n of each describes the same copy. The
// group digest is one character repeated 64 times.
DuplicateGroupResult duplicateGroup(char digest, qint64 bytes, const QStringList& paths) {
    DuplicateGroupResult group{
        QString(64, QLatin1Char(digest)), formatBytes(bytes, ByteStyle::PlanTotal), bytes, paths, {}, {}};
    for (qsizetype index = 0; index < paths.size(); ++index) {
        // 63 characters plus a one-digit index give 64, the length of the digest. This holds for
        // up to ten paths; index 10 would make the id 65 long.
        group.itemIds.append(QString(63, QLatin1Char(digest)) + QString::number(index));
        // The first copy is dated 3 February and each further one a day later, so the copies of a
        // group have distinct dates in list order.
        group.modifiedAtMs.append(day(int(index) + 3));
    }
    return group;
}

DuplicateScanResult scanResult() {
    // Groups run from the largest file to the smallest. Index 1 (the holiday film) is the current
    // group and the one reviewed, and index 3 (the contract, four copies) feeds the original
    // dialog.
    return {{duplicateGroup('a', 4'509'715'660,
                            {QStringLiteral("/Users/anna/Downloads/macOS Sequoia.dmg"),
                             QStringLiteral("/Users/anna/Documents/Installers/macOS Sequoia.dmg")}),
             duplicateGroup('b', 851'863'142,
                            {QStringLiteral("/Users/anna/Movies/Holiday 2025.mov"),
                             QStringLiteral("/Users/anna/Desktop/Holiday 2025.mov"),
                             QStringLiteral("/Users/anna/Downloads/Holiday 2025 (1).mov")}),
             duplicateGroup('c', 18'874'368,
                            {QStringLiteral("/Users/anna/Pictures/IMG_2041.HEIC"),
                             QStringLiteral("/Users/anna/Downloads/IMG_2041.HEIC")}),
             duplicateGroup('d', 2'202'009,
                            {QStringLiteral("/Users/anna/Documents/Contract 2026.pdf"),
                             QStringLiteral("/Users/anna/Downloads/Contract 2026.pdf"),
                             QStringLiteral("/Users/anna/Desktop/Contract 2026 copy.pdf"),
                             QStringLiteral("/Users/anna/Library/Caches/Mail/Contract 2026.pdf")})},
            QStringLiteral("core"),
            0,
            false,
            QString(64, QLatin1Char('f'))};
}

DuplicatesState withGroups() {
    DuplicatesState state;
    state.loading = false;
    state.result = scanResult();
    state.currentGroup = 1;
    // Marks two of the three film copies and one of the two disk images, so each of these groups
    // keeps an unmarked copy.
    state.selection.selectAll({QStringLiteral("/Users/anna/Downloads/Holiday 2025 (1).mov"),
                               QStringLiteral("/Users/anna/Movies/Holiday 2025.mov"),
                               QStringLiteral("/Users/anna/Downloads/macOS Sequoia.dmg")});
    return state;
}

DuplicatesPage* page(DuplicatesState state) {
    auto* shown = new DuplicatesPage(services().clients.duplicates, services().exclusions);
    shown->showState(std::move(state));
    return shown;
}

QWidget* asWidget(QDialog* dialog) {
    // Takes away the dialog's window type, so it is drawn as a plain widget instead of opening its
    // own window.
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

}  // namespace

void addDuplicatesScenarios(GalleryRegistry& registry) {
    registry.add({"duplicates-loading", kPageSize, [] { return page(DuplicatesState()); }});
    registry.add({"duplicates-groups", kPageSize, [] { return page(withGroups()); }});
    registry.add({"duplicates-groups-narrow", kNarrowPageSize, [] { return page(withGroups()); }});
    registry.add({"duplicates-removed", kPageSize, [] {
                      DuplicatesPage* shown = page(withGroups());
                      // The notice waits for the event loop, which runs only after this function
                      // has returned the page. With the page as context, the call is dropped if
                      // the page is destroyed first.
                      QTimer::singleShot(0, shown, [shown] {
                          // The byte count is two copies of the film: 2 * 851'863'142 =
                          // 1'703'726'284. It has to change along with that group's size.
                          const RemovalNotice notice =
                              copiesRemovalNotice(DuplicateRemovalMode::trash, 2, 1'703'726'284);
                          storage_page_parts::showNotice(shown, notice.source(), false, notice.filled());
                      });
                      return shown;
                  }});
    registry.add({"duplicates-empty-search", kPageSize, [] {
                      // The search text occurs in none of the sample paths, while the groups and
                      // marks stay in the state.
                      DuplicatesState state = withGroups();
                      state.searchText = QStringLiteral("no such file");
                      return page(std::move(state));
                  }});
    registry.add({"duplicates-review-dialog", QSize(640, 520), [] {
                      // The dialog draws the marks of a page's session; the page stays hidden.
                      DuplicatesPage* owner = page(withGroups());
                      // The session belongs to the page, so the page must live as long as the
                      // dialog. Making it the dialog's child ensures this: children are deleted in
                      // the base class destructor, after the dialog's own part is gone.
                      auto* dialog = new DuplicateReviewDialog(owner->session(), 1);
                      owner->setParent(dialog);
                      owner->hide();
                      return asWidget(dialog);
                  }});
    registry.add({"duplicates-original-dialog", QSize(600, 330),
                  [] { return asWidget(new DuplicateOriginalDialog(scanResult().groups.at(3).paths)); }});
    // The two paths are the copies marked in withGroups() for the film, and the size is the sum of
    // both.
    registry.add({"duplicates-mode-dialog", QSize(660, 500), [] {
                      return asWidget(new DuplicateModeDialog(
                          {QStringLiteral("/Users/anna/Downloads/Holiday 2025 (1).mov"),
                           QStringLiteral("/Users/anna/Movies/Holiday 2025.mov")},
                          1'703'726'284));
                  }});
    registry.add({"duplicates-secure-dialog", QSize(560, 220), [] {
                      return asWidget(
                          new DuplicateFinalConfirmation(DuplicateRemovalMode::secure, 2, 1'703'726'284));
                  }});
}
