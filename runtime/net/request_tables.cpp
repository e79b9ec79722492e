/*
 * Walks the request list under its lock, counts the records not marked dropped, and reports the
 * total after releasing the lock.
 */
#include "runtime/net/request_tables.h"

#include <cstddef>

#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/net/http_requests.h"

void AsyncRequests_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  {
    MutexLock lock(Http_Mutex());
    for (const HttpRequest* r = Http_FirstRequest(); r; r = r->next) live += !r->dropped;
  }
  tables.Table("asynchronous requests", live);
}
