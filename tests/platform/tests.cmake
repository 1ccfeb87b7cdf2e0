# Tests of this folder come with its issues.
