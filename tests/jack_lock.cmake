# Read by ctest after the discovered tests: the tests outside test_midi that
# start a JACK server of their own take the same lock as test_midi's, so no
# two JACK servers and their clients start at once (libjack's shared registry
# has crashed clients when several servers came and went together).
set_tests_properties(
  Beatscan.HearsClicksFromAJackClientThatStartedAfterIt
  Beatscan.AJackServerThatEndsWhileRecordingDoesNotHoldUpTheEnd
  AudioInput.RecordsAJackClientFoundByItsNameAndSeesClientsThatCameLater
  PROPERTIES RESOURCE_LOCK glimmerax_jack)
