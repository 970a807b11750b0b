int Inner();
