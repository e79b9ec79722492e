#include "runtime/data/game_data_services.h"

GameDataServices& GameData_Services() {
  // Built on the first call; callers share this one instance by reference.
  static GameDataServices s;
  return s;
}
