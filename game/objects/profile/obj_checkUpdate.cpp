// The version check: asks the game's web server for its version file and, when the download
// has arrived, tells whether its "Version"/"number" is newer than this game's version 1. The
// server's address is a setting (the environment variable STONEWAKE_UPDATE_SERVER, e.g.
// "http://host:port"); unset, there is no check. The download is read only in the HTTP event of
// its own request, and only when it succeeded (a failed download's file is removed); a version that
// does not start with a number cannot be compared and gets the error text.
#include <cctype>

#include "game/objects/profile/profile_objects.h"

using namespace game;
using namespace game::profile;

namespace {

constexpr double kOwnVersion = 1;

void TellError(const bdl::Ctx& c) {
  static const bdl::ConstString kError("Error: Unable to download version.ini");
  c.Call(F::show_message, kError);
}

// Whether `real` reads a number from the start of the text (and so raises no error).
bool StartsWithNumber(const RValue& text) {
  const char* p = text.Kind() == VALUE_STRING ? RValue::GetString(text) : nullptr;
  if (!p) return false;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' || *p == '-') ++p;
  if (*p == '.') ++p;
  return std::isdigit(static_cast<unsigned char>(*p)) != 0;
}

}  // namespace

void bdl_Object_obj_checkUpdate_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_checkUpdate_Create_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kSetting("STONEWAKE_UPDATE_SERVER"), kPath("/StonewakeFiles/version.ini"),
      kFile("version.ini"), kEmpty("");
  BDL_LINE(1);
  const bdl::Value server = c.Call(F::environment_get_variable, kSetting);
  SetMy(self, V::updateRequest, -1.0);
  if (server == kEmpty) return;
  SetMy(self, V::ini_url, server + kPath);
  SetMy(self, V::ini_file, kFile);
  BDL_LINE(2);
  SetMy(self, V::updateRequest, c.Call(F::http_get_file, My(self, V::ini_url), My(self, V::ini_file)));
  if (My(self, V::updateRequest) < 0.0) TellError(c);
}

void bdl_Object_obj_checkUpdate_Other_62(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_checkUpdate_Other_62");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kId("id"), kStatus("status"), kHttpStatus("http_status"), kVersion("Version"),
      kNumber("number"), kEmpty("");
  BDL_LINE(1);
  const bdl::Value map = Own(self, V::async_load);
  if (!(c.Call(F::ds_map_find_value, map, kId) == My(self, V::updateRequest))) return;
  const bdl::Value status = c.Call(F::ds_map_find_value, map, kStatus);
  if (status > 0.0) return;  // still downloading
  BDL_LINE(2);
  const bdl::Value file = My(self, V::ini_file);
  if (!(status == 0.0 && c.Call(F::ds_map_find_value, map, kHttpStatus) == 200.0) || !FileExists(c, file)) {
    c.Call(F::file_delete, file);  // an error page is no version file
    TellError(c);
    return;
  }
  BDL_LINE(3);
  c.Call(F::ini_open, file);
  SetMy(self, V::version_string, c.Call(F::ini_read_string, kVersion, kNumber, kEmpty));
  c.Call(F::ini_close);
  c.Call(F::file_delete, file);
  BDL_LINE(4);
  if (!StartsWithNumber(My(self, V::version_string))) {
    TellError(c);
    return;
  }
  SetMy(self, V::version_number, c.Call(F::real, My(self, V::version_string)));
  static const bdl::ConstString kNewer("A new version is available. Please update!"),
      kLatest("You have the latest version!");
  c.Call(F::show_message, My(self, V::version_number) > kOwnVersion ? kNewer : kLatest);
}
