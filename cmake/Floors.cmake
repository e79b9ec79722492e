# The floor table: every area of the runtime, its floor, and the same-floor areas it may use.
# An area's library links the areas on lower floors only (plus the listed same-floor ones), and
# its sources see only those areas' headers, so an include that points up does not build
# (cmake/FloorLibraries.cmake). A new area is one line here; a listed area whose folder does not
# exist yet is skipped. platform/ is floor 0 and game/ sits above everything.
#
# Same-floor uses, one way each:
# - data uses files: the settings of options.ini are applied from the files area's INI object.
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
# - drawing uses window: frame drawing sizes its passes by the window and clears to the window's
#   colour; the display builtins read the window's size. The window never draws (its prompts
#   show in the window's title), so the use runs one way. The view-port records
#   and the application surface's placement that drawing sets for the mouse mapping are the
#   world's (world/cameras/view_mapping.h), below both.
# - particles use sprites: a particle type may draw a sprite's frames.
# - physics uses sprites: the solver's particles draw a sprite's frames. Physics is a server
#   below the world: bodies, joints, fixtures, contacts and the particle solver, which see an
#   instance only through its core header (runtime/core/objects/object_classes.h). The instance
#   side (the rooms' worlds, bodies made from objects, the frame update that moves instances and
#   raises their Collision events, the builtins and variables) is the world's
#   (runtime/world/physics/), which calls the server directly.
# - sequences use audio, sprites and particles: playback starts and moves the voices of sound
#   keys on their emitters, reads the origins and frame sequences of sprites (a sprite's frame
#   sequence is read from its record by the sequences area, runtime/sequences/sequence_chunk.cpp)
#   and places and steps the particle systems of particle tracks. None of the three calls
#   sequences. The game instances that instance tracks drive are the world's, above: playback
#   gathers what it decides for them as a list of changes (runtime/sequences/playback/
#   instance_changes.h) that the world applies (runtime/world/layers/sequence_elements.cpp).
# - vm and debug use variables: the interpreter and the debugger read and write variables by
#   target.
# - debug uses vm: the debugger link reads the running bytecode function, patches breakpoint
#   words and runs watch code; the interpreter reaches the link only through its hook table
#   (runtime/vm/vm_hooks.h), which the shell fills.
# - input sits below the world, window above it: a key press runs platform -> window pump
#   (window/game_window.cpp) -> input state (input/io_state.cpp) -> the world's keyboard pass
#   (world/dispatch/event_passes.cpp) -> the game's routine. Input reads its devices through the
#   window back end the window hands it (platform/window), never the window area; the mouse's
#   room position is the world's mapping of the input's window position.
# - rollback uses variables: while a rollback frame draws (or before its game runs) managed
#   instances are made read-only through the variable writes' guard. It saves and restores
#   the world's instances, reads the input area's devices and talks to peers over net's sockets;
#   the frame phases it runs in place of the frame body are the shell's, reached through its
#   hook table (RollbackHooks in runtime/rollback/rollback_runtime.h).
# - window uses debug: while a modal dialog blocks the main thread, the debugger's own thread
#   serves a connected debugger (Debug_StartModalThread, Debug_StopModalThread).
# - The window's pause request reaches the extensions' platform services through a hook the
#   shell fills (Window_Hooks), so window and extensions do not use each other.
#
#        area        floor  may also use (same floor)
sw_floor(core        1)
sw_floor(code        2)
sw_floor(clock       2)
sw_floor(language    3)
sw_floor(files       3)
sw_floor(data        3      files)
sw_floor(ds          3      files)
sw_floor(graphics    3      data files)
sw_floor(net         3      ds files)
sw_floor(sprites     4)
sw_floor(audio       4)
sw_floor(particles   4      sprites)
sw_floor(fonts       4      sprites)
sw_floor(sequences   4      audio sprites particles)
sw_floor(input       4)
sw_floor(physics     4      sprites)
sw_floor(world       5)
sw_floor(window      6      debug)
sw_floor(drawing     6      window)
sw_floor(variables   6)
sw_floor(vm          6      variables)
sw_floor(debug       6      variables vm)
sw_floor(extensions  6)
sw_floor(resources   6)
sw_floor(rollback    6      variables)
sw_floor(shell       7)

# Areas built in layers, lowest first: a layer is a folder of the area, and its sources see the
# layers below it but never one above (cmake/FloorLibraries.cmake).
# - audio: the mixing library with its buses and effects (mixer) < the sounds, voices, emitters
#   and groups (core) < the door for the rest of the runtime and the builtins (interface).
#         area   layers
sw_layers(audio  mixer core interface)
