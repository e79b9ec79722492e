// The twelve names the "3D.." builtin family registers whatever the data file's behaviour switch,
// in their order; the drawing tests and the packed game's family test both check against them.
#pragma once

inline constexpr const char* kGraphics3DAlwaysNames[12] = {"matrix_get",
                                                            "matrix_set",
                                                            "matrix_build_identity",
                                                            "matrix_build",
                                                            "matrix_build_lookat",
                                                            "matrix_build_projection_ortho",
                                                            "matrix_build_projection_perspective",
                                                            "matrix_build_projection_perspective_fov",
                                                            "matrix_multiply",
                                                            "matrix_transform_vertex",
                                                            "draw_texture_flush",
                                                            "draw_flush"};
