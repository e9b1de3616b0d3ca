# The music tests: they link the real backend's audio part (FluidSynth into an SDL audio device, on
# SDL's dummy and disk drivers) and the application, and play short songs of their own that
# the song tool writes into the build tree; the song cycle also needs the saver's built data.
vls_test_folder(music DEPS vls_music vls_app vls_audio_sdl)

if(TARGET test_music)
  file(GLOB vls_test_scores CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/music/fixtures/*.score)
  set(vls_test_song_dir ${CMAKE_CURRENT_BINARY_DIR}/music-songs)
  set(vls_test_songs)
  foreach(score ${vls_test_scores})
    get_filename_component(name ${score} NAME_WE)
    list(APPEND vls_test_songs ${vls_test_song_dir}/${name}.mid)
  endforeach()
  add_custom_command(OUTPUT ${vls_test_songs}
    COMMAND mksongs -o ${vls_test_song_dir} ${vls_test_scores}
    DEPENDS mksongs ${vls_test_scores}
    COMMENT "Writing the music tests' songs" VERBATIM)
  add_custom_target(test_music_songs DEPENDS ${vls_test_songs})
  add_dependencies(test_music test_music_songs)
  target_compile_definitions(test_music PRIVATE VLS_TEST_SONG_DIR="${vls_test_song_dir}")
  # The song cycle runs the whole saver, on the image library and trivia the build made.
  get_property(vls_music_data_targets GLOBAL PROPERTY VLS_DATA_TARGETS)
  if(vls_music_data_targets)
    add_dependencies(test_music ${vls_music_data_targets})
  endif()
  target_compile_definitions(test_music PRIVATE VLS_TEST_DATA_DIR="${PROJECT_BINARY_DIR}/data")
endif()
