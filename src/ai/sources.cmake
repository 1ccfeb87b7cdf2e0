# Sources of this subsystem come with its issues.
