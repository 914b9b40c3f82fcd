/*
 * Checks the claim that keeps a second copy of the application from running beside the first,
 * guarded by a lock file in the data folder. A claim yields either an instance that holds the lock
 * or, when guarding fails, no instance and a reason in unguarded. Such a failure is not a
 * hand-over, so the start may still go on.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include "temporary_home.h"

namespace {

const QString kLockName = QStringLiteral("com.kalvor.ravirov.lock");

TEST(SingleInstance, TheLockLiesInTheDataFolderAndGoesWithItsHolder) {
    QTemporaryDir data;
    SingleInstance::Claim first = SingleInstance::claim({"app"}, data.path());
    ASSERT_NE(first.instance, nullptr);
    EXPECT_FALSE(first.handedOver);
    EXPECT_EQ(first.unguarded, std::nullopt);
    EXPECT_TRUE(QFile::exists(data.filePath(kLockName)));

    // Dropping the instance must delete the file at once, which lets the next claim on the same
    // folder succeed.
    first.instance.reset();
    EXPECT_FALSE(QFile::exists(data.filePath(kLockName)));
    EXPECT_NE(SingleInstance::claim({"app"}, data.path()).instance, nullptr)
        << "the lock goes with its holder";
}

TEST(SingleInstance, AStartThatCannotBeGuardedRunsAndSaysWhy) {
    QTemporaryDir scratch;
    // A file where the data folder should be: no lock can be written there,
    // as on a full disk.
    const QString fileInsteadOfFolder = scratch.filePath("file");
    writeTestFile(fileInsteadOfFolder, "");
    // A live process (this one) holds the lock but serves no start.
    const QString silentFolder = scratch.filePath("silent");
    QDir().mkpath(silentFolder);
    // The name must match the one claim uses, otherwise the two locks would not meet and the claim
    // would succeed.
    QLockFile foreignLock(silentFolder + QLatin1Char('/') + kLockName);
    // A wait of 0 fails immediately if the lock is taken. It is held to the end of the test,
    // across both cases below.
    ASSERT_TRUE(foreignLock.tryLock(0));

    struct Case {
        QString dataFolder;
        SingleInstance::Unguarded reason;
    };
    // The two reasons must stay distinct: in the first case no lock can be created, in the second
    // one exists but its holder does not respond.
    for (const Case& unguarded : {Case{fileInsteadOfFolder, SingleInstance::Unguarded::LockNotWritten},
                                  Case{silentFolder, SingleInstance::Unguarded::HolderSilent}}) {
        const SingleInstance::Claim claim = SingleInstance::claim({"app"}, unguarded.dataFolder);
        EXPECT_EQ(claim.instance, nullptr) << unguarded.dataFolder.toStdString();
        EXPECT_FALSE(claim.handedOver) << unguarded.dataFolder.toStdString();
        EXPECT_EQ(claim.unguarded, unguarded.reason) << unguarded.dataFolder.toStdString();
    }
}

}  // namespace
