-- The window of the sprite scene: 1280 x 720 as ours, no vsync, no sound or joystick modules.
function love.conf(t)
  t.window.width = 1280; t.window.height = 720; t.window.vsync = 0
  t.modules.audio = false; t.modules.sound = false; t.modules.joystick = false
end
