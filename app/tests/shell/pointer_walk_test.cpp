#include "pointer_walk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

#include "fake_bridge.h"
#include "platform/app_storage.h"
#include "qt_printers.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/page_table.h"
#include "shell/start_up_jobs.h"
#include "temporary_home.h"
#include "ui/components/z_card.h"

namespace {

using std::chrono::milliseconds;

// Long enough for a page's first bridge answers in a nearly empty home.
constexpr milliseconds kPageSettle(600);

// Closes whatever modal window a tap opened, as a person answering "Cancel".
class DialogCloser {
  public:
    DialogCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else if (modal != nullptr) {
                modal->close();
            }
        });
        timer_.start(50);
    }

  private:
    QTimer timer_;
};

void click(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window, Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

QList<ZCard*> shownCards(const QWidget* root, const QString& name) {
    QList<ZCard*> cards;
    for (ZCard* card : root->findChildren<ZCard*>(name)) {
        if (card->isVisible()) cards << card;
    }
    return cards;
}

// The main window with the core bridge built beside the tests, in a fresh home,
// walked page by page with the pointer as a person would.
class PointerWalkTest : public testing::Test {
  protected:
    PointerWalkTest() {
        writeTestFile(AppStorage::dataPath("onboarding-v1.done"), "completed");
        writeTestFile(home_.path() + "/Library/Caches/com.example.editor/cache.db",
                      QByteArray(64 * 1024, 'x'));
        shell_ = std::make_unique<KalvorRavirov>(services_, ShellStartFlags{});
        shell_->startUpJobs().setDelays(
            {std::chrono::hours(1), std::chrono::hours(1), std::chrono::hours(1)});
        shell_->start();
        shell_->resize(1280, 800);
        shell_->show();
    }

    ~PointerWalkTest() override {
        shell_.reset();
        settleChildProcesses();
    }

    void open(Page page) {
        shell_->selectPage(page);
        runEventLoopFor(kPageSettle);
    }

    // Nothing drawn through an effect inside another, and no painter warning.
    void expectPaintable(const QString& where) {
        SCOPED_TRACE(where.toStdString());
        shell_->repaint();
        EXPECT_EQ(nestedEffects(shell_.get()), QStringList());
        EXPECT_EQ(warnings_.messages(), QStringList());
    }

    TemporaryHome home_;
    AppServices services_{bridgeCandidates, UpdateServer{"No.Update.Server", 443}};
    std::unique_ptr<KalvorRavirov> shell_;
    PainterWarnings warnings_;
    DialogCloser closer_;
};

TEST_F(PointerWalkTest, EveryPageUnderThePointer) {
    for (const Page page : ShellPages::all()) {
        const QString title = ShellPages::title(page);
        open(page);
        pointAtEveryCard(shell_.get());
        expectPaintable(title);
    }
}

TEST_F(PointerWalkTest, SwitchingToolTiles) {
    open(Page::Tools);
    const auto tileAt = [this](int index) {
        return shownCards(shell_.get(), QStringLiteral("toolTile%1").arg(index));
    };
    ASSERT_FALSE(tileAt(2).isEmpty());
    // The page draws its tiles anew after each choice: look them up each time.
    for (int index = 0; !tileAt(index).isEmpty(); ++index) {
        const QList<ZCard*> tile = tileAt(index);
        pointAt(tile.first());
        click(tile.first());
        runEventLoopFor(milliseconds(300));
        pointAtEveryCard(shell_.get());
        expectPaintable(QStringLiteral("tool tile %1").arg(index));
    }
}

TEST_F(PointerWalkTest, TappingEveryRecommendation) {
    open(Page::Overview);
    // Only what would free something is recommended: every row shown is tapped.
    const qsizetype rows = shownCards(shell_.get(), QStringLiteral("recommendationRow")).size();
    ASSERT_GE(rows, 1);
    for (qsizetype index = 0; index < rows; ++index) {
        open(Page::Overview);
        const QList<ZCard*> shown = shownCards(shell_.get(), QStringLiteral("recommendationRow"));
        ASSERT_EQ(shown.size(), rows);
        pointAt(shown.at(index));
        expectPaintable(QStringLiteral("resting on recommendation %1").arg(index));
        click(shown.at(index));
        runEventLoopFor(kPageSettle);
        pointAtEveryCard(shell_.get());
        expectPaintable(QStringLiteral("after recommendation %1").arg(index));
    }
}

}  // namespace
