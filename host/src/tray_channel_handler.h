#pragma once

#include <QString>
#include <QVariant>

#include "platform/method_channel.h"

class HostApplication;

// The host's answer to one call of the application; every call is answered
// once, malformed arguments take their defaults, and only an unknown method
// gets the not-implemented answer.
ChannelReply answerTrayCall(HostApplication& delegate, const QString& method, const QVariant& argument);

// The handler for the tray channel's host end. It holds DELEGATE weakly and
// answers null once the delegate is gone.
ChannelHandler trayChannelHandler(HostApplication& delegate);
