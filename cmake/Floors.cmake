# The floor table: every area of the runtime, its floor, and the same-floor areas it may use.
# An area's library links the areas on lower floors only (plus the listed same-floor ones), and
# its sources see only those areas' headers, so an include that points up does not build
# (cmake/FloorLibraries.cmake). A new area is one line here; a listed area whose folder does not
# exist yet is skipped. platform/ is floor 0 and game/ sits above everything.
#
# Same-floor uses, one way each:
# - data uses files: the loader reads options.ini with the files area's INI reader.
# - ds uses files: load_csv reads through the save area and the bundle, map keys hash with the
#   files area's CRC-32 and compressed blocks inflate through its compression. The data
#   structures stay on floor 3 (not floor 4, above files) so that the areas that fill async_load
#   maps can call them directly: audio and sprites on floor 4, and net on this floor once it
#   lists ds. Files never needs them (the JSON and CSV builtins are the data structures' own).
# - graphics uses data and files: the texture and texture-page chunks are read by graphics;
#   vertex buffers are filled from binary buffers.
# - net uses ds and files: asynchronous results and HTTP responses are ds_maps; HTTP bodies go
#   to save-area files and buffers.
# - fonts use sprites: sprite fonts draw the frames of a sprite.
# - drawing uses input: frame drawing sizes its passes by the window, clears to the window's
#   colour, places the application surface for the window's mouse mapping and draws the cursor at
#   the window mouse; the display builtins call the window services. Input never draws.
# - particles use sprites: a particle type may draw a sprite's frames.
# - physics uses world: bodies belong to instances and the room holds the physics world (the
#   world reaches the bodies through its hook table, runtime/world/world_hooks.h).
# - vm and debug use variables: the interpreter and the debugger read and write variables by
#   target.
# - extensions uses input: the device builtins of the platform family read the mouse devices
#   and keep the virtual keys (input never calls the platform services; the window's pause
#   request reaches them through a hook the shell fills).
#
#        area        floor  may also use (same floor)
sw_floor(core        1)
sw_floor(code        2)
sw_floor(language    3)
sw_floor(files       3)
sw_floor(data        3      files)
sw_floor(ds          3      files)
sw_floor(graphics    3      data files)
sw_floor(net         3      ds files)
sw_floor(sprites     4)
sw_floor(audio       4)
sw_floor(sequences   4)
sw_floor(particles   4      sprites)
sw_floor(fonts       4      sprites)
sw_floor(world       5)
sw_floor(physics     5      world)
sw_floor(drawing     6      input)
sw_floor(input       6)
sw_floor(variables   6)
sw_floor(vm          6      variables)
sw_floor(debug       6      variables)
sw_floor(extensions  6      input)
sw_floor(resources   6)
sw_floor(shell       7)
