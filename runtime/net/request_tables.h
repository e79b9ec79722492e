// How many records the asynchronous request list holds (the HTTP requests, dialogs, buffer
// save and load groups and posted events waiting for their pass, runtime/net/http_requests.h),
// for the checks that a failed debugger run leaves every table as it found it
// (runtime/core/metering/metered_creations.h). A record taken back while its worker runs is no longer
// the game's, although it stays in the list until the worker is done: it is not counted.
#pragma once

class MeteredTables;
void AsyncRequests_ReportTables(MeteredTables& tables);
