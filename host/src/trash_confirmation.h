#pragma once

class MethodChannelEnd;
class MonitorPanelController;

// Asks the user to confirm emptying the Trash in a modal alert and, once
// confirmed, asks the application through the tray channel's host end HOST.
// Returns as soon as the confirmation is answered; the outcome arrives later,
// as refreshed figures on CONTROLLER's panel or as a failure alert.
void confirmAndEmptyTrash(MonitorPanelController& controller, MethodChannelEnd& host);
